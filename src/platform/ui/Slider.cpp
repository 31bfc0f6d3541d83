/*
 * Holds a value within two limits and mirrors it in the fill and the handle. Setters, changed
 * limits and pointer input all end in Set, which clamps, updates the visuals and only then
 * notifies. Pointer input arrives as a fraction of the range, so it passes through
 * SetNormalizedValue first.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/ui/Image.h"

namespace ember {

EMBER_COMPONENT(Slider);

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Content can hold a value outside the limits; it is corrected here without notifying.
  value_ = Clamped(value_);
  UpdateVisuals();
}

float Slider::Clamped(float v) const {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float next = Clamped(v);
  // An equal value still needs new visuals, because a limit may have moved: value 5 in 0 ... 10
  // sits at 0.5, but at 0.25 once the maximum is 20.
  if (next == value_) {
    UpdateVisuals();
    return;
  }
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0.0f;
  // Swapped limits work too, as both differences turn negative: from 10 to 0, value 8 gives -2 /
  // -10 = 0.2.
  return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = AxisOf(direction);
  bool reversed = IsReversed(direction);
  if (RectTransform* fill = fillRect.get()) {
    Image* image = fill->GetComponent<Image>();
    if (image && image->imageType == Image::Type::Filled) {
      image->SetFillAmount(n);
    } else {
      // A reversed fill grows from the far end: n = 0.3 spans 0.7 ... 1.
      fill->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
      fill->anchorMax[axis] = reversed ? 1.0f : n;
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed ? 1.0f - n : n;
    handle->anchorMin[axis] = handle->anchorMax[axis] = at;
  }
}

void Slider::SetFromPointer(glm::vec2 canvasPoint) {
  const SceneObject* area = &object();
  if (RectTransform* handle = handleRect.get(); handle && handle->object().parent())
    area = handle->object().parent();
  else if (RectTransform* fill = fillRect.get(); fill && fill->object().parent())
    area = fill->object().parent();
  UiRect r = PlacementOf(*area).canvasRect();
  int axis = AxisOf(direction);
  float length = r.size()[axis];
  if (length <= 0.0f) return;
  float t = std::clamp((canvasPoint[axis] - r.min[axis]) / length, 0.0f, 1.0f);
  SetNormalizedValue(IsReversed(direction) ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  SetFromPointer(event.canvas);
}

void Slider::OnPointerDrag(const PointerEvent& event, bool) {
  // The base's drag is not called, so the widget stays pressed when the pointer slides off it.
  SetFromPointer(event.canvas);
}

}
