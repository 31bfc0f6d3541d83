#pragma once
// The weapon that fires a ring of projectiles from the hero at fixed intervals: `amount`
// projectiles at equal angles around the full circle, the first straight up. It does not aim,
// and its damage is the level's alone (no attack bonus).

#include <cstdint>

#include "platform/content/Limits.h"
#include "weapons/Weapon.h"

class EnemyDamager;
class Projectile;

class ProjectileWeapon : public Weapon {
 public:
  /// The template damage area that receives the statistics: the projectile template's own.
  ember::Ref<EnemyDamager> damager;
  /// The projectile template; its object is what the pool copies, its name the pool's name.
  ember::Ref<Projectile> projectile;
  /// Configured in content; the ring does not consult them.
  float weaponRange = 0.0f;
  std::uint32_t whatIsEnemy = 0;

  void Start() override;
  void Update() override;
  /// Each level's speed is the projectiles' flight.
  std::optional<ember::FieldProblem> CheckFields() const {
    if (auto problem = Weapon::CheckFields()) return problem;
    return LevelWithoutSpeed("the projectiles' flight");
  }

  float shotCounter() const { return shotCounter_; }

  template <class V>
  void Reflect(V& v) {
    Weapon::Reflect(v);
    v("damager", damager);
    v("projectile", projectile);
    v("weaponRange", weaponRange, ember::Above(0, 1000));
    v("whatIsEnemy", whatIsEnemy);
  }

 private:
  void SetStats();
  /// Seconds to the next volley.
  float shotCounter_ = 0.0f;
};
