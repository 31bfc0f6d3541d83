/*
 * Records key presses and releases, and lets callers hold joysticks at given axes in place of the
 * pointer and the keys.
 */
#include "platform/input/Input.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"

namespace ember {

EMBER_COMPONENT(VariableJoystick);

void Keyboard::Press(Key key) {
  if (!held_[Index(key)]) pressedThisFrame_[Index(key)] = true;
  held_[Index(key)] = true;
}

void Keyboard::Release(Key key) { held_[Index(key)] = false; }

void Keyboard::Reset() {
  held_.fill(false);
  pressedThisFrame_.fill(false);
}

void VariableJoystick::Hold(glm::vec2 axes) {
  held_ = true;
  hold_ = glm::clamp(axes, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void VariableJoystick::HoldAll(glm::vec2 axes) {
  if (!Engine::Exists()) return;
  std::vector<VariableJoystick*> all;
  // Joysticks may sit in either scene, so both trees are searched and collected into one list
  // before any is held.
  for (const Scene* scene : {&Engine::Current().activeScene(), &Engine::Current().persistentScene()})
    for (const auto& root : scene->roots()) root->GetComponentsInChildren(all, true);
  for (VariableJoystick* j : all) j->Hold(axes);
}

glm::vec2 VariableJoystick::Axes() const {
  glm::vec2 a = held_ ? hold_ : (glm::length(pointer_) > 0.0f ? pointer_ : keys_);
  // The length is tested before the clamp. Keys at (1, 1) are about 1.41 long and come out
  // unchanged, so a diagonal is longer than 1.
  if (glm::length(a) < deadZone) return glm::vec2(0.0f);
  return glm::clamp(a, glm::vec2(-1.0f), glm::vec2(1.0f));
}

}
