#include "platform/input/InputSystem.h"

#include "platform/input/Keyboard.h"
#include "platform/input/VariableJoystick.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerRouter.h"

namespace ember {

InputSystem::InputSystem() {
  Keyboard::Reset();
  VariableJoystick::ReleaseAll();
  PointerRouter::CancelAll();
}

InputSystem::~InputSystem() = default;

void InputSystem::PollInput() {
  if (pump_) pump_();
  glm::vec2 keys = InputField::Focused() ? glm::vec2(0.0f) : Keyboard::MovementAxes();
  VariableJoystick::FeedKeysToAll(keys);
}

void InputSystem::BeforeSceneUnload() {
  PointerRouter::CancelAll();
}

}
