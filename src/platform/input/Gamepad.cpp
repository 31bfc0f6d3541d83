/*
 * Holds the pad state that backends feed in, stamping each new press with the frame in which it
 * will count.
 */
#include "platform/input/Gamepad.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace ember {

glm::vec2 Gamepad::LeftStick() {
  // The dead zone tests the length, not each axis: (0.15, 0.1) is about 0.18 long and reads as
  // zero.
  if (!connected_ || glm::length(stick_) < kDeadZone) return glm::vec2(0.0f);
  return stick_;
}

void Gamepad::SetConnected(bool connected) {
  if (!connected) Reset();
  connected_ = connected;
}

void Gamepad::SetLeftStick(glm::vec2 axes) {
  stick_ = glm::clamp(axes, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void Gamepad::Press(GamepadButton b) {
  if (!held_[Index(b)]) downFrame_[Index(b)] = Time::frameCount + 1;
  held_[Index(b)] = true;
}

void Gamepad::Release(GamepadButton b) {
  held_[Index(b)] = false;
}

void Gamepad::Reset() {
  connected_ = false;
  stick_ = glm::vec2(0.0f);
  held_.fill(false);
  downFrame_.fill(-1);
}

}
