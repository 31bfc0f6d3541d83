#pragma once
// Fits a canvas to the screen: the canvas scaler on the same object gets the smaller of the
// width and height ratios of the screen to the reference resolution, so the whole reference
// layout stays visible.

#include "platform/content/Limits.h"
#include "ui/singletonMono.h"

class 屏幕分辨调整 : public singletonMono<屏幕分辨调整> {
 public:
  float scale = 1.0f;
  float baseWidth = 1080.0f;
  float baseHeight = 1920.0f;

  template <class V>
  void Reflect(V& v) {
    v("scale", scale, ember::Above(0, 100));
    v("baseWidth", baseWidth, ember::Above(0, 100000));
    v("baseHeight", baseHeight, ember::Above(0, 100000));
  }

  void Start() override;
  /// The scale for a screen of `width` × `height` pixels.
  float ScaleFor(float width, float height) const;
};
