#pragma once
// UiNavigator: presses buttons without a pointer. One button can have the focus; the movement
// keys, Tab, the d-pad and the gamepad's stick move it, and Enter, Space or the gamepad's south
// button press it (Button::Press, so a button's own rules hold). Main thread only; the input
// system runs it after reading the frame's events.
//
// Reachable are the buttons a pointer could press now: enabled, interactable, and the topmost
// receiver at their centre (a panel on top hides what lies under it).
//
// Menu mode: while a NavigationScope is active (an open panel) or no on-screen joystick steers
// anything (a scene without a hero), the arrows, WASD and the stick move the focus, and the
// first reachable button (in reading order) takes it when nothing has it. Otherwise those keys
// and the stick are the hero's; only Tab and the d-pad move the focus there.

#include <glm/vec2.hpp>

#include "platform/core/Ref.h"

namespace ember {

class Button;

class UiNavigator {
 public:
  /// One frame: drops a focus that can no longer be pressed, gives one in menu mode, moves it
  /// and presses it as this frame's keys and buttons ask.
  static void Update();

  /// The button with the focus, or null.
  static Button* focused();
  /// Gives `button` the focus (null: none).
  static void Focus(Button* button);
  static bool menuMode();
  /// No focus, no stick held.
  static void Reset();

 private:
  static void Move(glm::vec2 direction);
  static void Next();
  static Ref<Button> focused_;
  static inline glm::vec2 stickHeld_{0.0f};  // the direction the stick holds, or zero
  static inline double stickRepeatAt_ = 0.0;
};

}
