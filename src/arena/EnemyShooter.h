#pragma once
// Brings the ranged enemy (`enemy` on the same object) into the run. Each time it is taken
// from its pool it walks towards the hero, re-aiming every frame, until it stands within its
// stopping distance; there it shoots a bullet ("bullet/通用子弹", from 对象池) at the hero every
// `攻击时间` seconds, and walks again once the hero is farther than 1.5 times that distance.
// A knock-back (the EnemyController's) interrupts both; afterwards it walks or shoots anew.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class enemy;
class EnemyController;

class EnemyShooter : public ember::Component {
 public:
  /// The walk's stopping distance given to `enemy` at every take, in world units.
  float stopDistance = 6.0f;
  /// Damage of each bullet to the hero.
  float bulletDamage = 5.0f;
  /// World units per second of the bullets.
  float bulletSpeed = 6.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Takes a bullet from 对象池 and sends it from here at the hero.
  void Fire();

  /// Bullets fired by all ranged enemies since the process started.
  static long long shots() { return shots_; }
  /// Ranged enemies active in the arena now.
  static int activeCount() { return activeCount_; }

  template <class V>
  void Reflect(V& v) {
    v("stopDistance", stopDistance, ember::Above(0, 1000));  // at 0 it never stops to shoot
    v("bulletDamage", bulletDamage, ember::Above(0, 1e6));
    v("bulletSpeed", bulletSpeed, ember::Above(0, 1000));
  }

 private:
  void Aim(const ember::SceneObject& hero);

  ember::Ref<enemy> walker_;
  ember::Ref<EnemyController> controller_;
  float shotCounter_ = 0.0f;
  bool interrupted_ = false;
  static inline long long shots_ = 0;
  static inline int activeCount_ = 0;
};
