#pragma once
// NavigationScope: marks a panel that takes the movement keys while it is open. While any
// scope is active the arrow keys, WASD and a gamepad's stick move the focus between buttons
// (UiNavigator) instead of only steering; content puts one on every modal panel.

#include <cstddef>

#include "platform/core/SceneObject.h"

namespace ember {

class NavigationScope : public Component {
 public:
  template <class V>
  void Reflect(V&) {}

  void OnEnable() override { ++active_; }
  void OnDisable() override { --active_; }

  /// Some scope is active and enabled now.
  static bool AnyActive() { return active_ > 0; }

 private:
  static inline std::size_t active_ = 0;
};

}
