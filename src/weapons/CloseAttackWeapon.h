#pragma once
// Strikes all around the hero at once: at each interval `amount` strikes on a circle of radius
// `range` round the hero, the first straight above and the others clockwise, each turned to
// face away from him. `range` sets both the strikes' size and their distance.

#include "weapons/Weapon.h"

class EnemyDamager;

class CloseAttackWeapon : public Weapon {
 public:
  /// The strike template; its object is what the pool copies, its name the pool's name.
  ember::Ref<EnemyDamager> damager;

  void Start() override;
  void Update() override;

  float attackCounter() const { return attackCounter_; }

  template <class V>
  void Reflect(V& v) {
    Weapon::Reflect(v);
    v("damager", damager);
  }

 private:
  void SetStats();
  /// Seconds to the next attack.
  float attackCounter_ = 0.0f;
  /// Declared with the weapon; the attack does not use it.
  float direction_ = 0.0f;
};
