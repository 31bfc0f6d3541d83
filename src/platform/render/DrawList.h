#pragma once
// The world draw list of a frame: every visible sprite, line and particle effect in drawing
// order. A backend (platform/sdl) turns it into pixels; headless runs build it all the same.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ember {

/// A sprite's rectangle in the world: centred at `center`, `size` wide and high (scale applied,
/// sign dropped: mirroring is flipX/flipY), turned `angleDegrees` counter-clockwise.
struct WorldQuad {
  Sprite sprite;
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};
  float angleDegrees = 0.0f;
  bool flipX = false;
  bool flipY = false;
  Color color;
  /// The renderer's overlay: texels move towards its colour by its alpha.
  Color overlay = {1.0f, 1.0f, 1.0f, 0.0f};
  /// Tiled renderers: how many times the sprite repeats across the quad on each axis
  /// (fractional at the upper and right edges); (1, 1) for a simple sprite.
  glm::vec2 repeat{1.0f};

  /// What a texel of the sprite is drawn as: tinted by `color`, then moved towards `overlay`.
  Color Shade(Color texel) const;
  /// The corners in world units: lower left, lower right, upper right, upper left.
  std::array<glm::vec2, 4> Corners() const;
};

/// The quad of an enabled renderer with a sprite.
WorldQuad QuadOf(const SpriteRenderer& renderer);

/// One world draw, in drawing order. The pointers are valid within the frame that built them.
struct DrawItem {
  enum class Kind { Sprite, Line, Particles };
  Kind kind = Kind::Sprite;
  int sortingOrder = 0;
  /// Its place in hierarchy order: the sort's tie-break, which keeps it stable without the
  /// buffer a stable sort would allocate every frame.
  std::uint32_t sequence = 0;
  WorldQuad quad;                             // Kind::Sprite
  const LineRenderer* line = nullptr;         // Kind::Line
  const ParticleEffect* particles = nullptr;  // Kind::Particles
};

/// Every enabled SpriteRenderer (with a sprite), LineRenderer (two points or more) and
/// ParticleEffect (with live particles) on active objects of the active scene, then the
/// persistent scene, in hierarchy order, stably sorted by sortingOrder (lower first).
/// Reuses `out`'s storage. O(objects).
void BuildDrawList(std::vector<DrawItem>& out);
std::vector<DrawItem> BuildDrawList();

}
