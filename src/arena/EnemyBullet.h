#pragma once
// A ranged enemy's bullet: flies straight at `speed` until it touches the hero, whom it hurts
// once as an enemy's touch does, or until its life ends; either way it goes back to 对象池.
// Where it hits, a spark from 新对象池 flashes.

#include <glm/vec2.hpp>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class EnemyBullet : public ember::Component {
 public:
  /// Seconds a bullet flies before it goes back unspent.
  float lifeTime = 4.0f;
  /// Set by the shooter at each shot.
  float damage = 5.0f;
  float speed = 6.0f;

  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter2D(ember::Collider2D& other) override;

  /// Sends the bullet along `direction` (any length; none for zero).
  void Launch(glm::vec2 direction);

  float lifeLeft() const { return life_; }

  template <class V>
  void Reflect(V& v) {
    v("lifeTime", lifeTime, ember::Above(0, 600));
    v("damage", damage, ember::AtLeast(0, 1e6));
    v("speed", speed, ember::AtLeast(0, 1000));
  }

 private:
  void GoBack();
  glm::vec2 velocity_{0.0f};
  float life_ = 0.0f;
};
