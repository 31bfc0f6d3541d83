/*
 * Turns a screen size into pixels per canvas unit, answering 1 wherever a zero or negative size
 * would leave no usable ratio.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(CanvasScaler);

float CanvasScaler::ScaleFactorFor(glm::vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
    return 1.0f;
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  // Twice the reference width at equal height with match 0.5 gives logarithms 1 and 0, so
  // exp2(0.5), about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}
