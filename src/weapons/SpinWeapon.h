#pragma once
// Places a ring of fireballs round the hero at each interval, at a fixed radius of 3 units, the
// first half a step counter-clockwise from +x. The fireballs circle the hero by themselves
// (spineFIre) and end with their damage areas; a level-up recalls them all and places a new ring
// with the new count on the next frame.

#include "platform/content/Limits.h"
#include "weapons/Weapon.h"

class EnemyDamager;

class SpinWeapon : public Weapon {
 public:
  /// The level's speed, kept; the fireballs turn at their own rate.
  float rotateSpeed = 0.0f;
  /// The fireball template; its name is the pool's name.
  ember::Ref<ember::SceneObject> fireballToSpawn;
  /// Seconds between rings: configured, then the level's from the first level-up on.
  float timeBetweenSpawn = 2.0f;
  /// The template damage area that receives the statistics: the fireball template's own.
  ember::Ref<EnemyDamager> damager;

  /// Radius of the ring, in world units.
  static constexpr float kRadius = 3.0f;

  void Update() override;
  void OnDisable() override;
  void SetStats();

  float spawnCounter() const { return spawnCounter_; }

  template <class V>
  void Reflect(V& v) {
    Weapon::Reflect(v);
    v("rotateSpeed", rotateSpeed, ember::Between(-1e5, 1e5));
    v("fireballToSpawn", fireballToSpawn);
    v("timeBetweenSpawn", timeBetweenSpawn, ember::Above(0, 600));
    v("damager", damager);
  }

 private:
  void PlaceRing();
  float spawnCounter_ = 0.0f;
  /// Set by the first SetStats: from then on each fireball placed takes the level's damage and
  /// full life (before it, the template's own values stand).
  bool levelled_ = false;
};
