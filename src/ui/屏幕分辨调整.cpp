/*
 * Works out one scale from the screen size in Start, keeps it in `scale` and hands it to the
 * canvas scaler.
 */
#include "ui/屏幕分辨调整.h"

#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasScaler.h"

using namespace ember;

EMBER_COMPONENT(屏幕分辨调整);

float 屏幕分辨调整::ScaleFor(float width, float height) const {
  float byWidth = width / baseWidth;
  float byHeight = height / baseHeight;
  // With the default base, a 1440 × 1920 screen gives 1.33 by width and 1.0 by height, so 1.0 is
  // used and the width has room to spare.
  return byWidth < byHeight ? byWidth : byHeight;
}

void 屏幕分辨调整::Start() {
  scale = ScaleFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
  auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler) {
    Log::Error("屏幕分辨调整 on " + object().Path() + " has no CanvasScaler beside it");
    return;
  }
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = scale;
}
