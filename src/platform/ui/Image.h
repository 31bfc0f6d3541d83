#pragma once
// Image: a picture (or a plain rectangle of its colour) filling its object's rectangle, whole or
// partly filled (health bars, cooldown rings).

#include <algorithm>
#include <span>

#include "platform/content/Limits.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace ember {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  /// The picture, stretched over the rectangle ("sprite:UI/button" in content); a null sprite
  /// draws a plain rectangle of the colour.
  Sprite sprite;
  /// Named imageType because "type" names the component in content.
  Type imageType = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Where the filled part starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// Radial360: the filled part grows clockwise from the origin.
  bool fillClockwise = true;
  /// Draw the picture at its own aspect ratio, centred and as large as fits the rectangle.
  bool preserveAspect = false;

  template <class V>
  void Reflect(V& v) {
    Graphic::Reflect(v);
    v("sprite", sprite);
    v("imageType", imageType);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount_, Between(0, 1));
    v("fillOrigin", fillOrigin, Between(0, 3));
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
  }

  /// Filled images: the drawn fraction, 0 ... 1 (values outside are clamped).
  float fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }
  void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

 private:
  float fillAmount_ = 1.0f;
};

/// Content names: "Simple", "Filled".
inline std::span<const char* const> EnumNamesOf(Image::Type) {
  static constexpr const char* names[] = {"Simple", "Filled"};
  return names;
}
/// Content names: "Horizontal", "Vertical", "Radial360".
inline std::span<const char* const> EnumNamesOf(Image::FillMethod) {
  static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
  return names;
}

}
