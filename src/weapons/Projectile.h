#pragma once
// The mover of a projectile: flies straight along its own up axis. Its damage area
// (EnemyDamager on the same object) deals the hits and hands it back to its pool.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class Projectile : public ember::Component {
 public:
  /// World units per second; set from the weapon's statistics.
  float moveSpeed = 0.0f;

  void Update() override;

  template <class V>
  void Reflect(V& v) {
    v("moveSpeed", moveSpeed, ember::AtLeast(0, 1000));
  }
};
