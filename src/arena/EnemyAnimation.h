#pragma once
// Makes an enemy's sprite pulse between two uniform sizes.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class EnemyAnimation : public ember::Component {
 public:
  /// The scaled child object that carries the sprite.
  ember::Ref<ember::SceneObject> sprite;
  /// Scale units per second; each enemy pulses at this times a random factor in [0.75, 1.25].
  float speed = 1.0f;
  float minSize = 0.9f;
  float maxSize = 1.1f;

  void Start() override;
  void Update() override;

  float activeSize() const { return activeSize_; }
  /// The pulse speed of this enemy (speed times its random factor).
  float pulseSpeed() const { return speed * speedFactor_; }

  template <class V>
  void Reflect(V& v) {
    v("sprite", sprite, ember::Required);
    v("speed", speed, ember::Above(0, 1000));  // at 0 it does not pulse
    v("minSize", minSize, ember::Above(0, 100));
    v("maxSize", maxSize, ember::Above(0, 100));
  }

 private:
  float activeSize_ = 0.0f;
  // Kept apart from `speed`: the pool copies idle enemies, and a factor folded into the field
  // would be applied again to every copy of a copy.
  float speedFactor_ = 1.0f;
};
