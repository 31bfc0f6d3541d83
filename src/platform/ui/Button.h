#pragma once
// Button: runs onClick when a pointer goes down and up on it, or when Press() is called.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ember {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  template <class V>
  void Reflect(V& v) {
    Selectable::Reflect(v);
    v("onClick", onClick);
  }

  /// Clicks without a pointer: runs onClick when the button is active, enabled and
  /// interactable (nothing on top is checked; UiDriver::Click presses through the routing).
  /// True when onClick ran.
  bool Press();

  void OnPointerUp(const PointerEvent& event, bool over) override;
};

}
