/*
 * Turns pointer events, held axes and movement keys into one pair of joystick axes. A press fixes
 * a centre in canvas units, and Track then measures each pointer position against it, stores the
 * deflection and moves the knob. Enabled joysticks list themselves in a file-wide list, through
 * which the keys reach them and by which they are counted. Axes picks one source at the time of
 * reading, so the sources never add up.
 */
#include "platform/input/VariableJoystick.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(VariableJoystick);

namespace {

// A function-local static exists from its first use, whatever order the program's other statics
// are set up in.
std::vector<Ref<VariableJoystick>>& Enabled() {
  static std::vector<Ref<VariableJoystick>> joysticks;
  return joysticks;
}

bool IsSelfOrAbove(const SceneObject& candidate, const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == &candidate) return true;
  return false;
}

}

void VariableJoystick::Start() {
  if (Floats()) ShowBackground(false);
}

void VariableJoystick::OnEnable() {
  Enabled().emplace_back(this);
}

void VariableJoystick::OnDisable() {
  // Entries whose joystick is already gone are dropped along with this one.
  std::erase_if(Enabled(), [this](const Ref<VariableJoystick>& j) { return !j || j.get() == this; });
  pressed_ = false;
  // A joystick disabled in mid-press would otherwise keep its last deflection and show it again
  // when enabled.
  pointer_ = glm::vec2(0.0f);
  PlaceHandle(glm::vec2(0.0f));
}

void VariableJoystick::Hold(glm::vec2 axes) {
  held_ = true;
  hold_ = glm::clamp(axes, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void VariableJoystick::HoldAll(glm::vec2 axes) {
  // Kept apart from each joystick's own hold, so that joysticks created later follow it too.
  holdAll_ = glm::clamp(axes, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void VariableJoystick::ReleaseAll() {
  holdAll_.reset();
}

void VariableJoystick::FeedKeysToAll(glm::vec2 axes) {
  std::erase_if(Enabled(), [](const Ref<VariableJoystick>& j) { return !j; });
  for (const Ref<VariableJoystick>& j : Enabled()) j->SetKeyInput(axes);
}

std::size_t VariableJoystick::EnabledCount() {
  std::erase_if(Enabled(), [](const Ref<VariableJoystick>& j) { return !j; });
  return Enabled().size();
}

glm::vec2 VariableJoystick::Axes() const {
  // The first source that applies wins: own hold, hold for all, a deflected pointer, keys. A hold
  // at zero still wins and keeps the joystick still.
  glm::vec2 a = keys_;
  if (held_)
    a = hold_;
  else if (holdAll_)
    a = *holdAll_;
  else if (glm::length(pointer_) > 0.0f)
    a = pointer_;
  if (glm::length(a) < deadZone) return glm::vec2(0.0f);
  return glm::clamp(a, glm::vec2(-1.0f), glm::vec2(1.0f));
}

float VariableJoystick::radius() const {
  // A background 300 units wide with a handleRange of 1 gives a radius of 150.
  if (const RectTransform* bg = background.get()) return bg->canvasRect().size().x * 0.5f * handleRange;
  return kRadiusWithoutBackground * handleRange;
}

void VariableJoystick::ShowBackground(bool shown) {
  RectTransform* bg = background.get();
  // Hiding the joystick's own object (or an ancestor) would take its area away with it.
  if (!bg || IsSelfOrAbove(bg->object(), object())) return;
  bg->object().SetActive(shown);
}

void VariableJoystick::MoveBackgroundTo(glm::vec2 point) {
  RectTransform* bg = background.get();
  if (!bg) return;
  glm::vec2 now = bg->canvasRect().center();
  // The distance is in canvas units but anchoredPosition is scaled by the parent: 30 units under a
  // parent scaled by 2 need a step of 15. A zero scale gives no step instead of a division by
  // zero.
  glm::vec2 scale = bg->object().parent() ? PlacementOf(*bg->object().parent()).scale : glm::vec2(1.0f);
  glm::vec2 d = point - now;
  bg->anchoredPosition +=
      glm::vec2(scale.x != 0.0f ? d.x / scale.x : 0.0f, scale.y != 0.0f ? d.y / scale.y : 0.0f);
}

void VariableJoystick::PlaceHandle(glm::vec2 axes) {
  RectTransform* knobRect = knob.get();
  if (!knobRect) return;
  glm::vec2 scale =
      knobRect->object().parent() ? PlacementOf(*knobRect->object().parent()).scale : glm::vec2(1.0f);
  glm::vec2 offset = axes * radius();
  knobRect->anchoredPosition = {scale.x != 0.0f ? offset.x / scale.x : 0.0f,
                                scale.y != 0.0f ? offset.y / scale.y : 0.0f};
}

void VariableJoystick::Track(glm::vec2 point) {
  float r = radius();
  glm::vec2 d = point - center_;
  float distance = glm::length(d);
  // Both values are divisors below. A pointer exactly on the centre counts as no deflection.
  if (r <= 0.0f || distance == 0.0f) {
    pointer_ = glm::vec2(0.0f);
    PlaceHandle(pointer_);
    return;
  }
  if (distance > r) {
    if (joystickType == Type::Dynamic) {
      // The centre moves by just the excess. With a radius of 100 and the pointer 150 away it
      // moves 50 towards the pointer, which leaves the pointer on the rim.
      center_ += d / distance * (distance - r);
      MoveBackgroundTo(center_);
    }
    // Shortens the deflection to the radius, so its length is at most 1 after the division below.
    d *= r / distance;
  }
  pointer_ = d / r;
  PlaceHandle(pointer_);
}

void VariableJoystick::OnPointerDown(const PointerEvent& event) {
  pressed_ = true;
  if (Floats()) {
    // The centre is where the press landed, so the Track call below starts at zero deflection. A
    // Fixed joystick measures from its background and can deflect at once.
    center_ = event.canvas;
    ShowBackground(true);
    MoveBackgroundTo(center_);
  } else {
    const RectTransform* bg = background.get();
    center_ = bg ? bg->canvasRect().center() : PlacementOf(object()).canvasRect().center();
  }
  Track(event.canvas);
}

void VariableJoystick::OnPointerDrag(const PointerEvent& event, bool) {
  Track(event.canvas);
}

void VariableJoystick::OnPointerUp(const PointerEvent&, bool) {
  pressed_ = false;
  pointer_ = glm::vec2(0.0f);
  PlaceHandle(pointer_);
  if (Floats()) ShowBackground(false);
}

}
