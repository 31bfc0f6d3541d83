#pragma once
// UiDriver: presses widgets and types text the way a player would, through the real pointer
// routing, for tests and the autoplay bot. Works headless (no window): Screen::width/height
// give the screen the canvases are laid out on.
//
//   ASSERT_TRUE(UiDriver::ClickPath("Canvas/Panel/开始")) << UiDriver::lastFailure();
//   UiDriver::Type("玩家一");

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "platform/core/SceneObject.h"

namespace ember {

class UiDriver {
 public:
  /// The pointer id the driver presses with, apart from the mouse and any finger.
  static constexpr int kPointer = 1000;

  /// Presses and releases at the centre of `widget`'s rectangle. The press goes wherever the
  /// routing sends it (a panel on top takes it). True when it reached `widget`: the topmost object
  /// hit is `widget` or inside it, or the press belongs to a receiver on `widget`. Reaching a
  /// widget that refuses presses (not interactable) is still true: nothing fires.
  static bool Click(const SceneObject& widget);
  /// Click on the object at `path` ("Canvas/Panel/Button", from a root of the active or
  /// persistent scene). False when there is none or it is inactive.
  static bool ClickPath(std::string_view path);

  /// Text into the focused input field, as the IME commits it. False when no field has the focus
  /// or it took nothing.
  static bool Type(std::string_view utf8);
  /// The Backspace key `count` times on the focused field; false when none has the focus.
  static bool Backspace(int count = 1);
  /// The Enter key on the focused field; false when none has the focus.
  static bool Submit();

  /// One pointer step at `screen` pixels (origin top left, y down).
  static void PointerDown(glm::vec2 screen, int id = kPointer);
  static void PointerMove(glm::vec2 screen, int id = kPointer);
  static void PointerUp(glm::vec2 screen, int id = kPointer);

  /// Centre of `object`'s rectangle in screen pixels.
  static glm::vec2 ScreenCenter(const SceneObject& object);
  /// Why the last Click or ClickPath returned false (empty after a success).
  static const std::string& lastFailure();
};

}
