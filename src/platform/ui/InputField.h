#pragma once
// InputField: a single line of text the player types, with a placeholder shown while it is
// empty.
//
// Typing goes to the focused field. A click on a field focuses it; a press anywhere else ends
// the editing (onEndEdit). The window's backend sends the IME's committed text to
// InputField::Focused()->InsertText(...) and the Backspace and Enter keys to Backspace() and
// Submit(); it may start the platform's text input while Focused() is not null. Text is UTF-8
// and edited at its end; characterLimit counts characters (code points), not bytes.

#include <span>
#include <string>
#include <string_view>

#include "platform/content/Limits.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace ember {

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber };

  /// Shows the text; the field writes its `text` on every change.
  Ref<Text> textComponent;
  /// Enabled while the field is empty, disabled otherwise.
  Ref<Text> placeholder;
  /// Most characters the text may hold; 0 for no limit.
  int characterLimit = 0;
  /// IntegerNumber takes digits only, and a minus sign as the first character.
  ContentType contentType = ContentType::Standard;
  /// Run with the whole text after each change.
  UiEvent<std::string> onValueChanged;
  /// Run with the text when editing ends (Submit, a press elsewhere, DeactivateInputField).
  UiEvent<std::string> onEndEdit;
  /// Run with the text on Submit (the Enter key), before onEndEdit.
  UiEvent<std::string> onSubmit;

  template <class V>
  void Reflect(V& v) {
    Selectable::Reflect(v);
    v("text", text_);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("characterLimit", characterLimit, Between(0, 100000));
    v("contentType", contentType);
    v("onValueChanged", onValueChanged);
    v("onEndEdit", onEndEdit);
    v("onSubmit", onSubmit);
  }
  /// Each call of the three events names an action of its target.
  std::optional<FieldProblem> CheckPlaced() const {
    if (auto problem = CheckCalls(onValueChanged.calls, "onValueChanged")) return problem;
    if (auto problem = CheckCalls(onEndEdit.calls, "onEndEdit")) return problem;
    return CheckCalls(onSubmit.calls, "onSubmit");
  }

  void OnEnable() override;
  /// Drops the focus without onEndEdit.
  void OnDisable() override;

  const std::string& text() const { return text_; }
  /// Replaces the text, keeping what contentType and characterLimit allow; onValueChanged runs
  /// when the text changed.
  void SetText(std::string_view utf8);
  void SetTextWithoutNotify(std::string_view utf8);

  /// Appends what `utf8` holds that the field takes (invalid UTF-8 and control characters are
  /// dropped; input stops at characterLimit). True when something was added. Works on an active,
  /// interactable field whether or not it has the focus.
  bool InsertText(std::string_view utf8);
  /// Removes the last character (all of its bytes). False when the text is empty.
  bool Backspace();
  /// onSubmit, then ends the editing.
  void Submit();

  bool isFocused() const;
  /// Gives this field the focus (taking it from any other field).
  void ActivateInputField();
  /// Ends the editing: drops the focus and runs onEndEdit. Nothing when not focused.
  void DeactivateInputField();
  /// The field that has the focus, or null.
  static InputField* Focused();

  void OnPointerUp(const PointerEvent& event, bool over) override;
  void OnDeselect() override { DeactivateInputField(); }

 private:
  void Replace(std::string_view utf8, bool notify);
  void UpdateLabel();
  /// What of `utf8` may follow text_ ... `prefix` under the content type and the limit.
  std::string Accepted(std::string_view prefix, std::string_view utf8) const;

  std::string text_;
  static inline Ref<InputField> focused_;
};

/// Content names: "Standard", "IntegerNumber".
inline std::span<const char* const> EnumNamesOf(InputField::ContentType) {
  static constexpr const char* names[] = {"Standard", "IntegerNumber"};
  return names;
}

/// Number of code points of UTF-8 text (a stray byte counts as one).
std::size_t Utf8Length(std::string_view utf8);

}
