/*
 * Turns presses, drags and value setters into one clamped value and writes it to the handle's
 * anchors on the axis of `direction`. Pointer input goes through SetValue, so it notifies. Both
 * setters meet in Set, which moves the handle before the listeners run.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(Scrollbar);

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

float Scrollbar::value() const {
  return std::clamp(value_, 0.0f, 1.0f);
}

float Scrollbar::size() const {
  return std::clamp(size_, 0.0f, 1.0f);
}

void Scrollbar::SetValue(float v) {
  Set(v, true);
}

void Scrollbar::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Scrollbar::SetSize(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
  float next = std::clamp(v, 0.0f, 1.0f);
  bool changed = next != value_;
  value_ = next;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  int axis = AxisOf(direction);
  // The value spreads over the part of the track the handle leaves free: value 0.25 at size 0.2
  // starts at 0.2, or at 0.6 when reversed.
  float start = value() * (1.0f - size());
  if (IsReversed(direction)) start = 1.0f - start - size();
  handle->anchorMin[axis] = start;
  handle->anchorMax[axis] = start + size();
}

void Scrollbar::SetFromPointer(glm::vec2 canvasPoint) {
  RectTransform* handle = handleRect.get();
  const SceneObject* track = handle && handle->object().parent() ? handle->object().parent() : &object();
  UiRect r = PlacementOf(*track).canvasRect();
  int axis = AxisOf(direction);
  float length = r.size()[axis];
  float travel = length * (1.0f - size());
  // A handle that fills the track has no travel to divide by.
  if (travel <= 0.0f) return;
  // Half the handle comes off to centre it: 100 along a track of 200 at size 0.2 gives (100 - 20)
  // / 160 = 0.5.
  float t = (canvasPoint[axis] - r.min[axis] - length * size() * 0.5f) / travel;
  SetValue(IsReversed(direction) ? 1.0f - t : t);
}

void Scrollbar::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  SetFromPointer(event.canvas);
}

void Scrollbar::OnPointerDrag(const PointerEvent& event, bool) {
  SetFromPointer(event.canvas);
}

}
