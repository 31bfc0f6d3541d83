#pragma once
// NavigationScope: marks a panel that takes the movement keys while it is open. While any
// scope is active the arrow keys, WASD and a gamepad's stick move the focus between buttons
// (UiNavigator) instead of only steering; content puts one on every modal panel.

#include <cstddef>

#include "platform/core/SceneObject.h"

namespace ember {

class NavigationScope : public Component {
 public:
  /// The panel reads the keys itself (its own rows and steps): while it is open the navigator
  /// moves no focus and presses nothing, so that one key does not act twice.
  bool ownKeys = false;

  template <class V>
  void Reflect(V& v) {
    v("ownKeys", ownKeys);
  }

  void OnEnable() override {
    ++active_;
    if (ownKeys) ++owning_;
  }
  void OnDisable() override {
    --active_;
    if (ownKeys) --owning_;
  }

  /// Some scope is active and enabled now.
  static bool AnyActive() { return active_ > 0; }
  /// Some open scope reads the keys itself.
  static bool KeysOwned() { return owning_ > 0; }

 private:
  static inline std::size_t active_ = 0;
  static inline std::size_t owning_ = 0;
};

}
