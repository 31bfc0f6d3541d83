#pragma once
// Button: runs onClick when a pointer goes down and up on it, or when Press() is called.
// A button that has just appeared can ignore presses for a moment (`ignorePressesFor`), so a
// click or key meant for what was there before does not land on it.

#include <vector>

#include "platform/content/Limits.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ember {

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  /// Seconds of unscaled time after each enabling during which presses do nothing.
  float ignorePressesFor = 0.0f;

  template <class V>
  void Reflect(V& v) {
    Selectable::Reflect(v);
    v("onClick", onClick);
    v("ignorePressesFor", ignorePressesFor, AtLeast(0, 60));
  }

  /// Each call of onClick names an action of its target.
  std::optional<FieldProblem> CheckPlaced() const { return CheckCalls(onClick.calls, "onClick"); }

  void OnEnable() override;
  void OnDisable() override;
  /// The buttons enabled now (some may have been destroyed since: check each).
  static const std::vector<Ref<Button>>& Enabled() { return enabled_; }

  /// Clicks without a pointer: runs onClick when the button is active, enabled and
  /// interactable and not within `ignorePressesFor` of its enabling (nothing on top is checked;
  /// UiDriver::Click presses through the routing). True when onClick ran.
  bool Press();
  /// Not within `ignorePressesFor` of its enabling.
  bool takesPresses() const;

  void OnPointerUp(const PointerEvent& event, bool over) override;

 private:
  double enabledAt_ = 0.0;  // Time::unscaledTime of the last enabling
  static inline std::vector<Ref<Button>> enabled_;
};

}
