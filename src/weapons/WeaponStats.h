#pragma once

#include <string>

#include "platform/content/Limits.h"

/// One level of one weapon, as authored in content.
struct WeaponStats {
  int id = 0;
  float speed = 0, damage = 0, range = 0;
  /// Seconds between two attacks.
  float timeBetweenAttacks = 1;
  /// A count held as a float: loops run while amount > i, so 2.5 acts as 3.
  float amount = 1;
  /// Seconds.
  float duration = 0;
  /// Shown on a level-up button while the weapon is at this level: the step to the next one.
  std::string upgradeText;

  template <class V>
  void Reflect(V& v) {
    // Every kind attacks at its own pace: no interval would suit them all. The speed is read by
    // the kinds whose checks want it above 0 (so left out it is refused there), the amount is
    // one unless a level says otherwise.
    v("id", id, ember::Between(0, 1000));
    v("speed", speed, ember::AtLeast(0, 1e6));
    v("damage", damage, ember::Above(0, 1e6));
    v("range", range, ember::Above(0, 1e6));
    v("timeBetweenAttacks", timeBetweenAttacks, ember::Required(ember::Above(0, 1e6)));
    v("amount", amount, ember::Above(0, 100));
    v("duration", duration, ember::Above(0, 1e6));
    v("upgradeText", upgradeText);
  }
};
