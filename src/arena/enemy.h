#pragma once
// The ranged enemy's walk: while `开始` is set it walks along `direction` until it is within
// `固定停止位置` of the reference object (DateManager's pmObject, the hero during a run), then
// stops and sets `开始射击`. Aiming, shooting and walking on again are EnemyShooter's; damage,
// death and drops are the EnemyController's on the same object, as for every enemy.

#include <glm/vec3.hpp>

#include "arena/EnemyModel.h"
#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Animator;
class Rigidbody2D;
}

class enemy : public ember::Component {
 public:
  /// The enemy's attributes; only its grade is read in a run.
  EnemyModel em;
  /// Walking is on.
  bool 开始 = false;
  /// Set when the enemy stops within its distance: it is ready to shoot.
  bool 开始射击 = false;
  /// Seconds between two shots (read by EnemyShooter).
  float 攻击时间 = 1.0f;

  void Awake() override;
  void Start() override;
  void Update() override;

  glm::vec3 direction() const { return direction_; }
  void direction(glm::vec3 value) { direction_ = value; }
  /// World units from the reference object at which the walk stops.
  float 固定停止位置() const { return stopDistance_; }
  void 固定停止位置(float value) { stopDistance_ = value; }
  /// World units per second.
  float speed() const { return speed_; }
  /// The distance to the reference object measured by the last step.
  float distance() const { return distance_; }

  template <class V>
  void Reflect(V& v) {
    v("direction", direction_, ember::Between(-1e4, 1e4));
    v("speed", speed_, ember::Above(0, 1000));  // at 0 it would never come near to shoot
    v("固定停止位置", stopDistance_, ember::AtLeast(0, 1000));
    v("em", em);
    v("开始", 开始);
    v("开始射击", 开始射击);
    v("攻击时间", 攻击时间, ember::Above(0, 600));
  }

 private:
  float distance_ = 0.0f;
  ember::Ref<ember::Animator> anim_;
  glm::vec3 direction_{0.0f};
  float speed_ = 4.0f;
  float stopDistance_ = 0.0f;
  ember::Ref<ember::Rigidbody2D> rb_;
};
