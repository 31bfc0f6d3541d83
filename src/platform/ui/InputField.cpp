/*
 * Filters incoming text, edits it at its end and keeps the label, placeholder, caret and focus in
 * step with it. Text given to SetText or InsertText passes through Accepted, which decodes it one
 * code point at a time; then text_ is updated, the label is refreshed and only after that do
 * listeners run, so they see a finished state. One static reference holds the focus for all
 * fields, and it is changed together with the router's selection.
 */
#include "platform/ui/InputField.h"

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(InputField);

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (its code point in `cp`), or 0.
std::size_t SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  std::size_t n;
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    n = 2;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  // The mask keeps the lead byte's payload bits: for 0xC3 0xA9, n is 2, the mask is 0x1F and
  // leaves 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
  cp = lead & (0x7F >> n);
  // Must come before the loop, which would otherwise read past the end of a truncated sequence.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not text.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  char32_t cp;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    std::size_t n = SequenceAt(utf8, i, cp);
    // An invalid byte advances by one, so the loop always ends and decoding resumes at the next
    // byte.
    i += n ? n : 1;
  }
  return count;
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  // The focus is static, so a field being disabled may clear it only when it is the holder.
  if (focused_.get() == this) {
    focused_ = nullptr;
    if (PointerRouter::selected() == this) PointerRouter::Select(nullptr);
    if (Text* t = textComponent.get()) t->showCaret = false;
  }
  Selectable::OnDisable();
}

std::string InputField::Accepted(std::string_view prefix, std::string_view utf8) const {
  std::string out;
  std::size_t count = Utf8Length(prefix);
  bool empty = prefix.empty();
  char32_t cp;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = SequenceAt(utf8, i, cp);
    if (n == 0) {
      ++i;
      continue;
    }
    std::string_view bytes = utf8.substr(i, n);
    i += n;
    if (cp < 0x20 || cp == 0x7F) continue;  // one line: no breaks, tabs or other controls
    // The count starts at the prefix's length, so the limit covers the whole text: with a limit of
    // 5 and 3 characters present, pasting 4 adds 2.
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    if (contentType == ContentType::IntegerNumber) {
      bool digit = cp >= '0' && cp <= '9';
      // Needs both the prefix and the output empty: "-5-3" becomes "-53", while "a-5" becomes "-5"
      // because the dropped letter leaves the output empty.
      bool leadingMinus = cp == '-' && empty && out.empty();
      if (!digit && !leadingMinus) continue;
    }
    out += bytes;
    ++count;
  }
  return out;
}

void InputField::Replace(std::string_view utf8, bool notify) {
  std::string next = Accepted("", utf8);
  bool changed = next != text_;
  text_ = std::move(next);
  UpdateLabel();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view utf8) {
  Replace(utf8, true);
}

void InputField::SetTextWithoutNotify(std::string_view utf8) {
  Replace(utf8, false);
}

bool InputField::InsertText(std::string_view utf8) {
  if (!isActiveAndEnabled() || !interactable()) return false;
  std::string added = Accepted(text_, utf8);
  if (added.empty()) return false;
  text_ += added;
  UpdateLabel();
  onValueChanged.Invoke(text_);
  return true;
}

bool InputField::Backspace() {
  if (!isActiveAndEnabled() || !interactable() || text_.empty()) return false;
  std::size_t start = text_.size() - 1;
  // Steps back over continuation bytes to the lead byte, at most four bytes in all: "a" followed
  // by 0xC3 0xA9 goes from index 2 to 1, and the erase leaves "a".
  while (start > 0 && text_.size() - start < 4 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80)
    --start;
  text_.erase(start);
  UpdateLabel();
  onValueChanged.Invoke(text_);
  return true;
}

void InputField::Submit() {
  onSubmit.Invoke(text_);
  DeactivateInputField();
}

bool InputField::isFocused() const {
  return focused_.get() == this;
}

InputField* InputField::Focused() {
  return focused_.get();
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !interactable() || isFocused()) return;
  // The other field's onEndEdit runs here, before this field takes the focus.
  if (InputField* other = focused_.get()) other->DeactivateInputField();
  focused_ = this;
  PointerRouter::Select(this);
  if (Text* t = textComponent.get()) t->showCaret = true;
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // Cleared before onEndEdit runs, so a listener that ends the editing again returns at the check
  // above and the event isn't repeated.
  focused_ = nullptr;
  if (PointerRouter::selected() == this) PointerRouter::Select(nullptr);
  if (Text* t = textComponent.get()) t->showCaret = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerUp(const PointerEvent& event, bool over) {
  Selectable::OnPointerUp(event, over);
  if (over) ActivateInputField();
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Text* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}
