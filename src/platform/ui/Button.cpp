#include "platform/ui/Button.h"

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(Button);

bool Button::Press() {
  if (!isActiveAndEnabled() || !interactable()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerUp(const PointerEvent& event, bool over) {
  Selectable::OnPointerUp(event, over);
  if (over) Press();
}

}
