#pragma once
// An object thrown by a WeaponThrower: each activation launches it upward with a random
// sideways speed; gravity brings it down, and it spins in the direction it travels.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Rigidbody2D;
}

class ThrownWeapon : public ember::Component {
 public:
  /// Launch speed, world units per second: straight up, and at most this much sideways.
  float throwPower = 8.0f;
  ember::Ref<ember::Rigidbody2D> theRB;
  /// Spin in turns per second.
  float rotateSpeed = 1.0f;

  void OnEnable() override;
  void Update() override;

  template <class V>
  void Reflect(V& v) {
    v("throwPower", throwPower, ember::Above(0, 1e4));
    v("theRB", theRB);
    v("rotateSpeed", rotateSpeed, ember::Between(-1e5, 1e5));
  }
};
