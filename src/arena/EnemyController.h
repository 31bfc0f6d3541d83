#pragma once
// The melee enemy: runs straight at the hero, hurts the hero on contact (then pauses before it
// can hurt again), is pushed back when a hit asks for it, and at zero health goes back to its
// pool leaving an experience gem (and sometimes a coin) behind.
//
// Enemies are pooled. An enemy taken from its pool starts as a fresh enemy of its template: the
// template's health and speed are kept from the moment the pool made the object and put back
// on every take; an enemy is also put back so when it returns, because the pool makes new
// enemies by copying idle ones.

#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Rigidbody2D;
class SpriteRenderer;
}
class HitFlash;

class EnemyController : public ember::Component {
 public:
  /// The enemy's own body; taken from its object at the start step.
  ember::Ref<ember::Rigidbody2D> theRB;
  /// World units per second towards the hero; negative while knocked back.
  float moveSpeed = 0.0f;
  /// Damage to the hero per hit.
  float damage = 0.0f;
  /// Seconds after a hit before the enemy can hit again.
  float hitWaitTime = 1.0f;
  float health = 5.0f;
  /// Seconds a knock-back lasts.
  float knockBackTime = 0.5f;
  /// Experience value of the gem left at death.
  int expToGive = 1;
  /// Value of the coin dropped at death, and the chance (0 ... 1) that one is dropped.
  int coinValue = 1;
  float coinDropRate = 0.5f;
  /// The colour of the burst and the mark a death leaves.
  ember::Color deathColor = {0.85f, 0.35f, 0.3f, 1.0f};
  /// When present the enemy faces the hero by mirroring it; otherwise by turning its object.
  ember::Ref<ember::SpriteRenderer> s;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(ember::Collider2D& other) override;

  void TakeDamage(float damageToTake);
  /// The hit, then (if asked) a fresh knock-back, also when the hit killed the enemy.
  void TakeDamage(float damageToTake, bool shouldKnockback);

  float hitCounter() const { return hitCounter_; }
  float knockBackCounter() const { return knockBackCounter_; }
  /// Enemies active in the arena now (for the spawner's stress mode and the run report).
  static int activeCount() { return activeCount_; }
  /// Enemies killed since the process started (the run report's count).
  static long long kills() { return kills_; }

  template <class V>
  void Reflect(V& v) {
    v("theRB", theRB);
    v("moveSpeed", moveSpeed);
    v("damage", damage);
    v("hitWaitTime", hitWaitTime);
    v("health", health);
    v("knockBackTime", knockBackTime);
    v("expToGive", expToGive);
    v("coinValue", coinValue);
    v("coinDropRate", coinDropRate);
    v("deathColor", deathColor);
    v("s", s);
  }

 private:
  void ResetToTemplate();

  /// The hero's object, from PlayerHealthController at the start step.
  ember::Ref<ember::SceneObject> target_;
  ember::Ref<HitFlash> flash_;
  float hitCounter_ = 0.0f;
  float knockBackCounter_ = 0.0f;
  float templateHealth_ = 0.0f;
  float templateMoveSpeed_ = 0.0f;
  /// Which way the object is turned (no sprite to mirror): written only when it changes.
  int facing_ = 0;
  static inline int activeCount_ = 0;
  static inline long long kills_ = 0;
};
