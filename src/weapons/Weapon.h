#pragma once
// Base of every weapon kind: the per-level statistics and the current level. Each weapon is a
// component on its own object under the hero and fires by itself while that object is active.

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "weapons/WeaponStats.h"

class Weapon : public ember::Component {
 public:
  /// One entry per level; entry 0 is the first level.
  std::vector<WeaponStats> stats;
  /// Index of the current entry of `stats`; 0 at the start of a run.
  int weaponLevel = 0;
  /// Set by a level-up; the weapon kind re-applies its statistics in its next step.
  bool statsUpdated = false;
  /// The weapon's name as the level-up offer shows it.
  std::string weaponName;

  template <class V>
  void Reflect(V& v) {
    v("stats", stats);
    v("weaponLevel", weaponLevel);
    v("weaponName", weaponName);
  }
};
