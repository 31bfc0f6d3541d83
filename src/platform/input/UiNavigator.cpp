#include "platform/input/UiNavigator.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "platform/core/Time.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Keyboard.h"
#include "platform/input/VariableJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/NavigationScope.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"

namespace ember {
namespace {

// Stick deflection that counts as a push, and the repeat while it is held (real seconds).
constexpr float kStickPush = 0.5f;
constexpr double kFirstRepeat = 0.4, kRepeat = 0.18;

glm::vec2 CentreOf(const Button& button) {
  PixelRect r = ScreenRectOf(button.object());
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

bool Reachable(Button& button) {
  if (!button.isActiveAndEnabled() || !button.interactable()) return false;
  // A window fading out (or kept hidden) is no place for the focus.
  if (GroupAlphaOf(button.object()) <= 0.01f) return false;
  return PointerRouter::HitTest(CentreOf(button)).receiver == &button;
}

/// Reachable buttons in reading order: by rows from the top, then from the left (pixels).
std::vector<Button*>& Candidates() {
  static std::vector<Button*> list;
  list.clear();
  for (const Ref<Button>& ref : Button::Enabled())
    if (Button* b = ref.get(); b && Reachable(*b)) list.push_back(b);
  auto before = [](Button* a, Button* b) {
    glm::vec2 pa = CentreOf(*a), pb = CentreOf(*b);
    if (std::abs(pa.y - pb.y) > 1.0f) return pa.y < pb.y;
    return pa.x < pb.x;
  };
  // Stable and in place: an insertion sort of the few buttons of a screen, run every frame
  // of a menu (std::stable_sort would allocate a buffer at every call).
  for (std::size_t i = 1; i < list.size(); ++i)
    for (std::size_t j = i; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j - 1], list[j]);
  return list;
}

/// This frame's direction from the keys and the d-pad (screen axes: y down), or zero.
glm::vec2 DirectionPressed(bool menu) {
  auto any = [](std::initializer_list<Key> keys) {
    for (Key k : keys)
      if (Keyboard::GetKeyDownComing(k)) return true;
    return false;
  };
  if (Gamepad::GetButtonDownComing(GamepadButton::Up) || (menu && any({Key::Up, Key::W}))) return {0, -1};
  if (Gamepad::GetButtonDownComing(GamepadButton::Down) || (menu && any({Key::Down, Key::S}))) return {0, 1};
  if (Gamepad::GetButtonDownComing(GamepadButton::Left) || (menu && any({Key::Left, Key::A}))) return {-1, 0};
  if (Gamepad::GetButtonDownComing(GamepadButton::Right) || (menu && any({Key::Right, Key::D})))
    return {1, 0};
  return {0, 0};
}

}

Ref<Button> UiNavigator::focused_;

Button* UiNavigator::focused() {
  return focused_.get();
}

void UiNavigator::Focus(Button* button) {
  focused_ = button;
}

bool UiNavigator::menuMode() {
  return NavigationScope::AnyActive() || VariableJoystick::EnabledCount() == 0;
}

void UiNavigator::Reset() {
  focused_ = nullptr;
  stickHeld_ = glm::vec2(0.0f);
}

void UiNavigator::Update() {
  // A panel opened over the focused button hides it: no mark stays under the panel, even while
  // the panel's field takes the keys.
  if (Button* f = focused_.get(); f && !Reachable(*f)) focused_ = nullptr;
  if (InputField::Focused()) return;  // typing: the keys are the field's
  if (NavigationScope::KeysOwned()) {
    // A panel that reads them itself: no mark stays on a button under it.
    focused_ = nullptr;
    return;
  }
  bool menu = menuMode();
  if (!focused_ && menu) {
    std::vector<Button*>& list = Candidates();
    if (!list.empty()) focused_ = list.front();
  }

  glm::vec2 direction = DirectionPressed(menu);
  // The stick: a push moves once, holding it repeats.
  glm::vec2 stick = menu ? Gamepad::LeftStick() : glm::vec2(0.0f);
  glm::vec2 held{0.0f};
  if (glm::length(stick) >= kStickPush)
    held = std::abs(stick.x) > std::abs(stick.y) ? glm::vec2(stick.x > 0 ? 1 : -1, 0)
                                                 : glm::vec2(0, stick.y > 0 ? -1 : 1);
  if (held != glm::vec2(0.0f)) {
    if (held != stickHeld_) {
      direction = held;
      stickRepeatAt_ = Time::unscaledTime + kFirstRepeat;
    } else if (Time::unscaledTime >= stickRepeatAt_) {
      direction = held;
      stickRepeatAt_ = Time::unscaledTime + kRepeat;
    }
  }
  stickHeld_ = held;

  if (direction != glm::vec2(0.0f)) Move(direction);
  if (Keyboard::GetKeyDownComing(Key::Tab)) Next();
  bool press = Gamepad::GetButtonDownComing(GamepadButton::South) || Keyboard::GetKeyDownComing(Key::Enter) ||
               Keyboard::GetKeyDownComing(Key::Space);
  if (press)
    if (Button* f = focused_.get()) f->Press();
}

void UiNavigator::Next() {
  std::vector<Button*>& list = Candidates();
  if (list.empty()) return;
  auto at = std::find(list.begin(), list.end(), focused_.get());
  focused_ = (at == list.end() || at + 1 == list.end()) ? list.front() : *(at + 1);
}

void UiNavigator::Move(glm::vec2 direction) {
  std::vector<Button*>& list = Candidates();
  Button* from = focused_.get();
  if (!from) {
    if (!list.empty()) focused_ = list.front();
    return;
  }
  // The nearest button ahead, sideways distance counting double, so that a move keeps to its
  // row or column when there is one.
  glm::vec2 origin = CentreOf(*from);
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : list) {
    if (b == from) continue;
    glm::vec2 d = CentreOf(*b) - origin;
    float ahead = glm::dot(d, direction);
    if (ahead <= 1.0f) continue;
    float aside = std::abs(d.x * direction.y - d.y * direction.x);
    float score = ahead + 2.0f * aside;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) focused_ = best;
}

}
