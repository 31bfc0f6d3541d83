/*
 * Runs the input step: events first, then steering, then button navigation.
 */
#include "platform/input/InputSystem.h"

#include <glm/common.hpp>

#include "platform/input/Gamepad.h"
#include "platform/input/Keyboard.h"
#include "platform/input/UiNavigator.h"
#include "platform/input/VariableJoystick.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerRouter.h"

namespace ember {

InputSystem::InputSystem() {
  // This state is static and outlives any one InputSystem, so a new one has to clear what an
  // earlier run left.
  Keyboard::Reset();
  Gamepad::Reset();
  UiNavigator::Reset();
  VariableJoystick::ReleaseAll();
  PointerRouter::CancelAll();
}

InputSystem::~InputSystem() = default;

void InputSystem::PollInput() {
  if (pump_) pump_();
  // The keys and a gamepad's left stick steer alike; together they add up, each axis to 1.
  glm::vec2 keys = InputField::Focused() ? glm::vec2(0.0f) : Keyboard::MovementAxes();
  // D held with the stick at 0.6 sums to 1.6 and is cut to 1.
  keys = glm::clamp(keys + Gamepad::LeftStick(), glm::vec2(-1.0f), glm::vec2(1.0f));
  VariableJoystick::FeedKeysToAll(keys);
  UiNavigator::Update();
}

void InputSystem::BeforeSceneUnload() {
  PointerRouter::CancelAll();
}

}
