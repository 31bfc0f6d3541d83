#pragma once
// VariableJoystick: the on-screen joystick, horizontal and vertical axes in -1 ... 1.
//
// A press inside the joystick's area (its object's rectangle) takes the pointer. The knob
// (`knob`, anchored at the centre of `background`) follows the pointer within the travel
// radius, and the axes are the deflection over that radius (length at most 1). Floating and
// Dynamic joysticks show their background where the press went down and hide it on release;
// a Dynamic one also drags the background along when the pointer goes past the radius. Fixed
// ones keep the background where content put it.
//
// Besides the pointer: the movement keys (fed every frame by the InputSystem), Hold for one
// joystick, and HoldAll for every joystick of the run (--joystick). Reading order: a hold,
// then the pointer while it deflects the knob, then the keys.

#include <glm/vec2.hpp>
#include <optional>
#include <span>

#include "platform/content/Limits.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"

namespace ember {

class VariableJoystick : public PointerReceiver {
 public:
  enum class Type { Fixed, Floating, Dynamic };

  /// Travel radius as a multiple of the background's radius (half its width); without a
  /// background, a multiple of kRadiusWithoutBackground canvas units.
  float handleRange = 1.0f;
  /// Deflections shorter than this (0 ... 1) read as zero.
  float deadZone = 0.0f;
  Type joystickType = Type::Floating;
  Ref<RectTransform> background;
  Ref<RectTransform> knob;

  static constexpr float kRadiusWithoutBackground = 100.0f;

  template <class V>
  void Reflect(V& v) {
    v("handleRange", handleRange, Above(0, 10000));
    v("deadZone", deadZone, Between(0, 1));
    v("joystickType", joystickType);
    v("background", background);
    v("knob", knob);
  }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  float Horizontal() const { return Axes().x; }
  float Vertical() const { return Axes().y; }
  glm::vec2 Direction() const { return Axes(); }

  /// Holds the joystick at `axes` (each clamped to -1 ... 1) until released.
  void Hold(glm::vec2 axes);
  void ReleaseHold() { held_ = false; }
  /// Deflection from the pointer and from the keys, each axis -1 ... 1.
  void SetPointerInput(glm::vec2 axes) { pointer_ = axes; }
  void SetKeyInput(glm::vec2 axes) { keys_ = axes; }

  /// Holds every joystick, present and future, at `axes` until ReleaseAll.
  static void HoldAll(glm::vec2 axes);
  static void ReleaseAll();
  /// SetKeyInput on every enabled joystick.
  static void FeedKeysToAll(glm::vec2 axes);
  /// Joysticks enabled now.
  static std::size_t EnabledCount();

  /// Travel radius in canvas units.
  float radius() const;
  /// A pointer holds the joystick.
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event, bool over) override;
  bool WantsDragOver() const override { return false; }
  void OnPointerUp(const PointerEvent& event, bool over) override;

 private:
  glm::vec2 Axes() const;
  void Track(glm::vec2 point);
  void MoveBackgroundTo(glm::vec2 point);
  void ShowBackground(bool shown);
  void PlaceHandle(glm::vec2 axes);
  bool Floats() const { return joystickType != Type::Fixed; }

  bool held_ = false;
  glm::vec2 hold_{0.0f};
  glm::vec2 pointer_{0.0f};
  glm::vec2 keys_{0.0f};
  bool pressed_ = false;
  glm::vec2 center_{0.0f};  // canvas units, while pressed
  static inline std::optional<glm::vec2> holdAll_;
};

/// Content names: "Fixed", "Floating", "Dynamic".
inline std::span<const char* const> EnumNamesOf(VariableJoystick::Type) {
  static constexpr const char* names[] = {"Fixed", "Floating", "Dynamic"};
  return names;
}

}
