/*
 * Turns a pointer release over the widget, or a direct Press call, into onClick, and keeps a
 * shared list of enabled buttons. OnEnable stamps the time from which Press measures the ignore
 * period.
 */
#include "platform/ui/Button.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"

namespace ember {

EMBER_COMPONENT(Button);

void Button::OnEnable() {
  Selectable::OnEnable();
  enabledAt_ = Time::unscaledTime;
  enabled_.emplace_back(this);
}

void Button::OnDisable() {
  Selectable::OnDisable();
  // Also drops entries whose button no longer exists.
  std::erase_if(enabled_, [this](const Ref<Button>& b) { return !b || b.get() == this; });
}

bool Button::takesPresses() const {
  return Time::unscaledTime - enabledAt_ >= static_cast<double>(ignorePressesFor);
}

bool Button::Press() {
  if (!isActiveAndEnabled() || !interactable() || !takesPresses()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerUp(const PointerEvent& event, bool over) {
  Selectable::OnPointerUp(event, over);
  if (over) Press();
}

}
