#pragma once
// One button of a modal window, made from a button template ("Modal Windows/Buttons/Button_…").

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/ui/UI.h"

enum class ModalButtonType : std::int32_t { Normal = 0, Danger = 1, Success = 2 };
/// The value names, which are part of the button templates' paths.
inline std::span<const char* const> EnumNamesOf(ModalButtonType) {
  static constexpr const char* names[] = {"Normal", "Danger", "Success"};
  return names;
}

class ModalWindowButton : public ember::Component {
 public:
  /// Notified with the pressed button after its own action.
  using ButtonPressed = std::function<void(ModalWindowButton&)>;

  template <class V>
  void Reflect(V& v) {
    v("text", text, ember::Required);
    v("button", button, ember::Required);
  }

  /// Sets the caption and the action, replaces the pressed handler, and makes presses of the
  /// button call Click(). `_type` chose the template and is not used here.
  void Init(ButtonPressed onButtonPressed, const std::string& _text, std::function<void()> _action,
            ModalButtonType _type);
  /// Runs the action (if any), then notifies the pressed handler (if any).
  void Click();

  void AddButtonPressed(ButtonPressed handler) { OnButtonPressed = std::move(handler); }
  void RemoveButtonPressed() { OnButtonPressed = nullptr; }

  /// The caption shown.
  std::string caption() const;
  ember::Button* control() const { return button.get(); }

 private:
  ember::Ref<ember::Text> text;
  ember::Ref<ember::Button> button;
  ButtonPressed OnButtonPressed;
  std::function<void()> action;
  int listener_ = 0;
};
