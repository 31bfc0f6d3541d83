#pragma once
// The component that draws a sprite by its object's transform (world units, y up).

#include <glm/vec2.hpp>
#include <optional>
#include <span>

#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"

namespace ember {

enum class SpriteDrawMode { Simple, Tiled };
/// Content names: "Simple", "Tiled".
inline std::span<const char* const> EnumNamesOf(SpriteDrawMode) {
  static constexpr const char* names[] = {"Simple", "Tiled"};
  return names;
}

/// A sprite placed by its object's transform (position, rotation, scale), as the screen's plane
/// sees it: a turn about Z turns the sprite, a half turn about X or Y mirrors it (as a negative
/// scale does), a turn that shows it edge on narrows it.
/// Tiled: the sprite repeats, at its own texel size, across a rectangle of `size` world units
/// (before the transform's scale) placed by the sprite's pivot; tiles start at its lower-left
/// corner. A map's floor is one Tiled renderer.
class SpriteRenderer : public Component {
 public:
  Sprite sprite;
  Color color = Color::White();
  /// Drawn texels move towards this colour by its alpha (a hit's flash); alpha 0 draws the sprite
  /// as it is. The sprite's own transparency is kept.
  Color overlay = {1.0f, 1.0f, 1.0f, 0.0f};
  bool flipX = false;
  bool flipY = false;
  /// Higher orders draw later, on top; equal orders draw in hierarchy order.
  int sortingOrder = 0;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// Tiled only: the rectangle covered, in world units before scaling.
  glm::vec2 size{1.0f};

  template <class V>
  void Reflect(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("overlay", overlay);
    v("flipX", flipX);
    v("flipY", flipY);
    v("sortingOrder", sortingOrder, Between(-32768, 32767));
    v("drawMode", drawMode);
    v("size", size, AtLeast(0, 10000));
  }

  /// The drawn rectangle's size in world units before scaling.
  glm::vec2 localSize() const;
  /// A tiled renderer covers its size: 0 on either side draws nothing.
  std::optional<FieldProblem> CheckFields() const;
  /// A renderer draws a sprite: content gives one unless an Animator on its object, or a
  /// PixelCharacter whose clips play on it, sets it.
  std::optional<FieldProblem> CheckPlaced() const;
};

}
