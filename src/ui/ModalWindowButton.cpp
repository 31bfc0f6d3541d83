#include "ui/ModalWindowButton.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"

EMBER_COMPONENT(ModalWindowButton);

namespace {
// A window's AddButton makes each kind of button from its own template.
[[maybe_unused]] const bool templatesNeeded = [] {
  for (const char* kind : EnumNamesOf(ModalButtonType{}))
    ember::Content::AddNeededTemplate<ModalWindowButton>(
        std::string("resources/Modal Windows/Buttons/Button_") + kind + ".json",
        "a modal window's AddButton");
  return true;
}();
}

void ModalWindowButton::Init(ButtonPressed onButtonPressed, const std::string& _text,
                             std::function<void()> _action, ModalButtonType /*_type*/) {
  OnButtonPressed = std::move(onButtonPressed);
  if (ember::Text* label = text.get()) label->text = _text;
  action = std::move(_action);
  if (ember::Button* b = button.get()) {
    if (listener_) b->onClick.RemoveListener(listener_);
    listener_ = b->onClick.AddListener([this] { Click(); }, this);
  }
}

void ModalWindowButton::Click() {
  // The handler may close the window; copies keep the calls valid whatever it does.
  if (std::function<void()> run = action) run();
  if (ButtonPressed notify = OnButtonPressed) notify(*this);
}

std::string ModalWindowButton::caption() const {
  const ember::Text* label = text.get();
  return label ? label->text : std::string();
}
