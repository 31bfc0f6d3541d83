#pragma once
// Drops a burning zone at the hero's feet at each interval. The zone stays where it was dropped
// for its life and hurts the enemies inside it as its template says (on contact, or in ticks of
// damage over time whose interval the level sets).

#include "weapons/Weapon.h"

class EnemyDamager;

class ZoneWeapon : public Weapon {
 public:
  /// The zone template; its object is what the pool copies, its name the pool's name.
  ember::Ref<EnemyDamager> damager;

  void Start() override;
  void Update() override;
  /// A zone that hurts over time ticks at each level's speed, which is then above 0.
  std::optional<ember::FieldProblem> CheckPlaced() const;

  float spawnCounter() const { return spawnCounter_; }

  template <class V>
  void Reflect(V& v) {
    Weapon::Reflect(v);
    v("damager", damager);
  }

 private:
  void SetStats();
  /// The level on a zone: ApplyLevelTo, and the level's speed as its tick interval.
  void Apply(EnemyDamager& zone) const;
  /// Seconds between zones (from the level) and to the next one.
  float spawnTime_ = 0.0f;
  float spawnCounter_ = 0.0f;
};
