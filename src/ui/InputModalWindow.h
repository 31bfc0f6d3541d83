#pragma once
// Input windows: a prompt with a text field. The template's confirm control (and the field's
// submit, Enter) calls UI_InputFieldOKButton, which passes the text to the callback once and
// closes the window. They get no default button. myInputModalWindows is the same window under
// a template of its own.

#include <functional>
#include <string>

#include "ui/ModalWindow.h"

template <class T>
class InputWindow : public ModalWindow<T> {
 public:
  template <class V>
  void Reflect(V& v) {
    ModalWindowBase::Reflect(v);
    v("inputField", inputField);
  }

  /// The field shows `initialValue` (its placeholder `placeholderValue`); `onDone` gets the
  /// text when the player confirms.
  T& SetInputField(std::function<void(std::string)> onDone, const std::string& initialValue,
                   const std::string& placeholderValue) {
    if (ember::InputField* field = inputField.get()) {
      field->SetTextWithoutNotify(initialValue);
      if (ember::Text* placeholder = field->placeholder.get()) placeholder->text = placeholderValue;
    }
    onInputFieldDone = std::move(onDone);
    return this->self();
  }

  /// The confirm control's entry.
  void UI_InputFieldOKButton() { SubmitInput(); }

 protected:
  /// Focuses the field; no default button is added.
  void OnBeforeShow() override {
    if (ember::InputField* field = inputField.get()) field->ActivateInputField();
  }

 private:
  void SubmitInput() {
    // Cleared before the call, so that a second press before the window has gone does nothing.
    std::function<void(std::string)> done = std::move(onInputFieldDone);
    onInputFieldDone = nullptr;
    if (done) done(inputField ? inputField->text() : std::string());
    this->Close();
  }

  ember::Ref<ember::InputField> inputField;
  std::function<void(std::string)> onInputFieldDone;
};

class InputModalWindow : public InputWindow<InputModalWindow> {
 public:
  static constexpr const char* kClassName = "InputModalWindow";
};

class myInputModalWindows : public InputWindow<myInputModalWindows> {
 public:
  static constexpr const char* kClassName = "myInputModalWindows";
};
