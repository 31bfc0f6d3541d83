#pragma once
// Throws `amount` objects from the hero at each interval. Each one (a ThrownWeapon) leaves
// upward with a random sideways speed, falls under gravity and spins the way it travels; its
// damage area hits on contact and hands it back when its life ends.

#include "weapons/Weapon.h"

class EnemyDamager;

class WeaponThrower : public Weapon {
 public:
  /// The thrown-object template (it carries a ThrownWeapon and a body); its name is the pool's.
  ember::Ref<EnemyDamager> damager;

  void Start() override;
  void Update() override;

  float throwCounter() const { return throwCounter_; }

  template <class V>
  void Reflect(V& v) {
    Weapon::Reflect(v);
    v("damager", damager);
  }

 private:
  void SetStats();
  /// Seconds to the next throw.
  float throwCounter_ = 0.0f;
};
