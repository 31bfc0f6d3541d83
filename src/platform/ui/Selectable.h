#pragma once
// Selectable: the base of the widgets a player presses (Button, Slider, InputField, Scrollbar).
// It gives them an interactable switch and press feedback: the target graphic's tint is the
// normal, pressed or disabled colour.

#include <span>

#include "platform/core/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerRouter.h"

namespace ember {

class Selectable : public PointerReceiver {
 public:
  enum class Transition { None, ColorTint };

  /// The graphic that shows the press feedback; null takes the Graphic on the same object.
  Ref<Graphic> targetGraphic;
  Transition transition = Transition::ColorTint;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  template <class V>
  void Reflect(V& v) {
    v("interactable", interactable_);
    v("targetGraphic", targetGraphic);
    v("transition", transition);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
  }

  void OnEnable() override;
  void OnDisable() override;

  /// A widget that is not interactable ignores presses (and still blocks them) and shows the
  /// disabled colour.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  /// Held down by a pointer that is over it.
  bool isPressed() const { return pressed_; }
  /// The graphic that shows the feedback (targetGraphic, else the object's own), or null.
  Graphic* target() const;

  bool AcceptsPointer() const override { return interactable_; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event, bool over) override;
  void OnPointerUp(const PointerEvent& event, bool over) override;

 protected:
  void SetPressed(bool pressed);
  /// Sets the target's tint from the current state.
  void ApplyTint();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

/// Content names: "None", "ColorTint".
inline std::span<const char* const> EnumNamesOf(Selectable::Transition) {
  static constexpr const char* names[] = {"None", "ColorTint"};
  return names;
}

/// Direction in which a slider's or scroll bar's value grows.
enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
/// Content names: the enumerators' names.
inline std::span<const char* const> EnumNamesOf(SlideDirection) {
  static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
  return names;
}
/// 0 for horizontal directions, 1 for vertical ones.
inline int AxisOf(SlideDirection d) {
  return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? 0 : 1;
}
inline bool IsReversed(SlideDirection d) {
  return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom;
}

}
