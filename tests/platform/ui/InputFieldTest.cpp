// Input fields: focus by click, UTF-8 typing and backspace over Chinese text, the character
// limit, content filtering, and the end of editing.

#include "platform/ui/UiFixture.h"

namespace ember::test {
namespace {

// Drives one input field, limited to five characters, the way a player would: UiDriver clicks,
// types, deletes and submits, and the tests compare the field's text, focus, caret and
// placeholder. The field's three callbacks write into one shared list of strings, so a test checks
// their order across callbacks as well as their arguments. A second image, well below the field,
// gives the tests somewhere else to press.
class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    Build(CanvasScene(R"([
      {"name": "Field", "components": [{"type": "RectTransform", "sizeDelta": [600, 100]}, {"type": "Image"},
        {"type": "InputField", "characterLimit": 5, "textComponent": "#Canvas/Field/Text:Text",
         "placeholder": "#Canvas/Field/Placeholder:Text"}],
       "children": [{"name": "Text", "components": [{"type": "Text"}]},
                    {"name": "Placeholder", "components": [{"type": "Text", "text": "输这里"}]}]},
      {"name": "Elsewhere", "components": [{"type": "RectTransform", "anchoredPosition": [0, -700], "sizeDelta": [100, 100]}, {"type": "Image"}]}
    ])"));
    field = &Get<InputField>("Canvas/Field");
    field->onValueChanged.AddListener([this](const std::string& t) { events.push_back("changed " + t); });
    field->onSubmit.AddListener([this](const std::string& t) { events.push_back("submit " + t); });
    field->onEndEdit.AddListener([this](const std::string& t) { events.push_back("end " + t); });
  }
  const Text& label() { return Get<Text>("Canvas/Field/Text"); }
  const Text& placeholder() { return Get<Text>("Canvas/Field/Placeholder"); }

  InputField* field = nullptr;
  std::vector<std::string> events;
};

TEST_F(InputFieldTest, TypingAndBackspaceWorkOnWholeCharacters) {
  EXPECT_FALSE(UiDriver::Type("你好")) << "nothing has the focus yet";
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/Field")) << UiDriver::lastFailure();
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(label().showCaret);

  EXPECT_TRUE(UiDriver::Type("你好"));
  EXPECT_EQ(label().text, "你好");
  EXPECT_FALSE(placeholder().enabled());
  // The limit is 5 characters, not bytes: "世" fits, "界" does not.
  EXPECT_TRUE(UiDriver::Type("ab世界"));
  EXPECT_EQ(field->text(), "你好ab世");
  // 你好ab世 already holds five characters, so the extra one is refused and no change is recorded.
  EXPECT_FALSE(UiDriver::Type("x"));

  UiDriver::Backspace();
  EXPECT_EQ(field->text(), "你好ab");
  // Deletes b, a and 好 in turn. 好 is three bytes in UTF-8 but takes one backspace.
  UiDriver::Backspace(3);
  EXPECT_EQ(field->text(), "你");
  // One character is left for two backspaces. The second finds the field empty and must not
  // notify, so the list below ends with a single empty change.
  UiDriver::Backspace(2);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(placeholder().enabled());
  // Typing notifies once per call, however many characters it adds, while deleting notifies once
  // per character removed.
  EXPECT_EQ(events, (std::vector<std::string>{"changed 你好", "changed 你好ab世", "changed 你好ab",
                                              "changed 你好a", "changed 你好", "changed 你", "changed "}));
}

TEST_F(InputFieldTest, InputIsFilteredByContentType) {
  using Type = InputField::ContentType;
  struct Case {
    Type type;
    std::string input, expected;
  };
  const Case cases[] = {
      {Type::Standard, "a\nb\tc", "abc"},
      {Type::Standard,
       "\xE4\xBD"
       "好",
       "好"},  // a cut-off character is dropped, the next one kept
      {Type::Standard,
       "\xC0\xAF"
       "x",
       "x"},                                // an overlong '/' is not text
      {Type::Standard, "😀😀😀😀😀😀", "😀😀😀😀😀"},  // four bytes each, one character each
      {Type::IntegerNumber, "-12a3-", "-123"},
      {Type::IntegerNumber, "4-2", "42"},
  };
  for (const Case& c : cases) {
    field->contentType = c.type;
    // The field is reused between cases, so it is emptied first; leftover text would count against
    // the limit of five.
    field->SetText("");
    field->InsertText(c.input);
    // For integers a minus sign survives only at the front: -12a3- loses the letter and the last
    // sign.
    EXPECT_EQ(field->text(), c.expected) << c.input;
    // Replacing the whole text must pass the same filter and limit as inserting.
    field->SetText(c.input);
    EXPECT_EQ(field->text(), c.expected) << "SetText " << c.input;
  }
}

TEST_F(InputFieldTest, EditingEndsOnAPressElsewhereOrOnSubmit) {
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/Field"));
  UiDriver::Type("张三");
  // Losing the focus to a press elsewhere gives an end without a submit.
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/Elsewhere"));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(label().showCaret);

  ASSERT_TRUE(UiDriver::ClickPath("Canvas/Field"));
  // If this click ended the editing and began it again, an additional end would appear in the list
  // below.
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/Field")) << "a second click keeps the focus";
  // Submitting reports the submit first and then the end, and releases the focus, so the second
  // call has no field to act on.
  EXPECT_TRUE(UiDriver::Submit());
  EXPECT_EQ(InputField::Focused(), nullptr);
  EXPECT_FALSE(UiDriver::Submit());
  EXPECT_EQ(events, (std::vector<std::string>{"changed 张三", "end 张三", "submit 张三", "end 张三"}));
}

TEST_F(InputFieldTest, NonInteractableFieldTakesNoFocusAndNoText) {
  field->SetInteractable(false);
  // The click itself still succeeds; it is the field that declines the focus. The insert below
  // goes straight to the field and is refused too.
  EXPECT_TRUE(UiDriver::ClickPath("Canvas/Field"));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(field->InsertText("字"));
  EXPECT_EQ(field->text(), "");
}

}
}
