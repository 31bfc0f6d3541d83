#pragma once
// CanvasScaler: how many screen pixels a canvas unit is, for the root canvas on its object.

#include <glm/vec2.hpp>
#include <span>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

namespace ember {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  /// ConstantPixelSize: screen pixels per canvas unit.
  float scaleFactor = 1.0f;
  /// ScaleWithScreenSize: the screen size, in pixels, at which a canvas unit is one pixel.
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  /// ScaleWithScreenSize: 0 follows the width ratio, 1 the height ratio, in between a blend of
  /// the two in logarithmic space (0.5 on a screen twice as wide: the geometric mean).
  float matchWidthOrHeight = 0.0f;

  template <class V>
  void Reflect(V& v) {
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor, Above(0, 100));
    v("referenceResolution", referenceResolution, Above(0, 100000));
    v("matchWidthOrHeight", matchWidthOrHeight, Between(0, 1));
  }

  /// Screen pixels per canvas unit on a screen of `screen` pixels.
  float ScaleFactorFor(glm::vec2 screen) const;
};

/// Content names: "ConstantPixelSize", "ScaleWithScreenSize".
inline std::span<const char* const> EnumNamesOf(CanvasScaler::ScaleMode) {
  static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
  return names;
}

}
