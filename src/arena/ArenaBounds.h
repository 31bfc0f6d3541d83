#pragma once
// The arena's floor: the square of side 30 centred on the origin. The hero's movement stops at
// its edge and the walls stand just beyond it; enemies are spawned and drops land inside it,
// so that everything a kill leaves is within the hero's reach.

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ArenaBounds {

/// Half the side of the square, in world units.
inline constexpr float kHalfSize = 15.0f;

/// True when the point lies inside the square or on its edge.
inline bool Contains(glm::vec2 p) {
  return glm::abs(p.x) <= kHalfSize && glm::abs(p.y) <= kHalfSize;
}

/// The nearest point of the square; z is kept.
inline glm::vec3 Clamp(glm::vec3 p) {
  return {glm::clamp(p.x, -kHalfSize, kHalfSize), glm::clamp(p.y, -kHalfSize, kHalfSize), p.z};
}

}
