#pragma once

#include <string>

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
    v("id", id);
    v("speed", speed);
    v("damage", damage);
    v("range", range);
    v("timeBetweenAttacks", timeBetweenAttacks);
    v("amount", amount);
    v("duration", duration);
    v("upgradeText", upgradeText);
  }
};
