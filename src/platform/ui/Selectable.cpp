/*
 * Keeps the interactable and pressed flags and turns them into one tint on the target graphic,
 * which is worked out afresh by ApplyTint after each change of either flag.
 */
#include "platform/ui/Selectable.h"

namespace ember {

void Selectable::OnEnable() {
  ApplyTint();
}

void Selectable::OnDisable() {
  // Dropped here so that a widget switched off in mid-press does not come back pressed.
  pressed_ = false;
  ApplyTint();
}

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable) pressed_ = false;
  ApplyTint();
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  ApplyTint();
}

void Selectable::ApplyTint() {
  Graphic* g = target();
  if (!g || transition != Transition::ColorTint) return;
  // Disabled wins over pressed, and pressed shows only while the component is active.
  if (!interactable_)
    g->tint = disabledColor;
  else if (pressed_ && isActiveAndEnabled())
    g->tint = pressedColor;
  else
    g->tint = normalColor;
}

void Selectable::OnPointerDown(const PointerEvent&) {
  SetPressed(true);
}

void Selectable::OnPointerDrag(const PointerEvent&, bool over) {
  SetPressed(over);
}

void Selectable::OnPointerUp(const PointerEvent&, bool) {
  SetPressed(false);
}

}
