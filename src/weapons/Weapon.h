#pragma once
// Base of every weapon kind: the per-level statistics and the current level. Each weapon is a
// component on its own object under the hero and fires by itself while that object is active.

#include <optional>
#include <string>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"
#include "weapons/WeaponStats.h"

class EnemyDamager;

class Weapon : public ember::Component {
 public:
  /// One entry per level; entry 0 is the first level.
  std::vector<WeaponStats> stats;
  /// Index of the current entry of `stats`; 0 at the start of a run.
  int weaponLevel = 0;
  /// Set by a level-up; the weapon kind re-applies its statistics in its next step.
  bool statsUpdated = false;
  /// Picture of the weapon on the level-up buttons and in the hub; every weapon is offered.
  ember::Sprite icon;

  /// Raises the level by one below the last; a weapon reaching its last level moves from the
  /// hero's assigned list to the fully levelled one and is no longer offered.
  void LevelUp();

  /// The current level's entry.
  const WeaponStats& currentStats() const { return stats[static_cast<std::size_t>(weaponLevel)]; }
  /// The hero's permanent attack points as a float (added to most kinds' damage).
  static float HeroAttack();
  /// Gives `area` the current level's damage (plus the hero's attack unless `withAttack` is
  /// false), life and size. Kinds apply it to their template and to every copy they take: the
  /// pool makes new copies from idle ones, which carry the level they were made at.
  void ApplyLevelTo(EnemyDamager& area, bool withAttack = true) const;

  /// True once after each level-up: clears `statsUpdated`, for the kind to re-apply its level.
  bool TakeStatsUpdate() {
    bool updated = statsUpdated;
    statsUpdated = false;
    return updated;
  }

  /// The firing timer: counts `counter` down by `dt`; when it reaches 0 it is set to `interval`
  /// (not increased by it, so a late frame does not shorten the next interval) and true is
  /// returned: fire once.
  static bool TickCounter(float& counter, float interval, float dt);

  template <class V>
  void Reflect(V& v) {
    v("stats", stats);
    v("weaponLevel", weaponLevel, ember::Between(0, 1000));
    v("icon", icon, ember::Required);
  }
  /// A weapon has at least one level, and its level is one of them: every kind reads the
  /// current level's entry from its first step on. Kinds with rules of their own call this first.
  std::optional<ember::FieldProblem> CheckFields() const;

 protected:
  /// A problem naming the first level whose speed is 0, for kinds to which the speed is `what`
  /// (a projectile's flight, a zone's tick interval): at 0 it would not be one.
  std::optional<ember::FieldProblem> LevelWithoutSpeed(const char* what) const;
};
