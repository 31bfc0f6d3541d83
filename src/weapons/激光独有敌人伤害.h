#pragma once
// The damaging part of a full-screen beam: every enemy whose contact with it begins takes
// `damageAmount`, without knock-back. An enemy standing inside is not hurt again until it
// leaves and comes back.

#include "weapons/EnemyDamager.h"

class Weapon;

class 激光独有敌人伤害 : public ember::Component {
 public:
  float damageAmount = 0.0f;
  /// The beam's weapon, for the run's ledger; set with the damage, not content.
  ember::Ref<Weapon> weapon;

  void OnTriggerEnter2D(ember::Collider2D& other) override;
  std::optional<ember::FieldProblem> CheckPlaced() const { return TouchesByTrigger(*this); }

  template <class V>
  void Reflect(V& v) {
    v("damageAmount", damageAmount, ember::Above(0, 1e6));
  }
};
