#pragma once
// The damage area: a pooled object with a trigger collider that hurts the enemies it touches.
// It grows in from nothing on its first use, lives `lifeTime` seconds, shrinks away and hands
// itself back to its pool in the frame its scale reaches 0. Weapons configure it only through
// its fields (their SetStats writes into the template area).

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

class EnemyController;
class Weapon;

/// The content rule of a component that hurts the enemies it touches: its object carries a
/// trigger collider. The enemies' bodies are solid, so a contact with them is seen only through
/// a trigger; a solid area would push them about and hurt none.
std::optional<ember::FieldProblem> TouchesByTrigger(const ember::Component& hurter);

class EnemyDamager : public ember::Component {
 public:
  /// Damage per hit.
  float damageAmount = 0.0f;
  /// Seconds of life left; counts down every frame.
  float lifeTime = 0.0f;
  /// Scale units per second towards the target size.
  float growSpeed = 5.0f;
  /// Hits also knock the enemy back.
  bool shouldKnockBack = false;
  /// At the end of life also hand the parent object back to its pool.
  bool destroyParent = false;
  /// Hurt the enemies inside every `timeBetweenDamage` seconds instead of once per contact.
  bool damageOverTime = false;
  float timeBetweenDamage = 0.0f;
  /// Hand the area back after its first contact hit.
  bool destroyOnImpact = false;
  /// Configured in content; no behaviour of the area uses it.
  ember::Ref<ember::SceneObject> 爆炸效果;
  /// The weapon whose hits these are, for the run's ledger. Not content: the weapon sets it on
  /// its template and on every copy it takes, as it sets the damage.
  ember::Ref<Weapon> weapon;

  void Start() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter2D(ember::Collider2D& other) override;
  void OnTriggerExit2D(ember::Collider2D& other) override;

  /// Gives the area a weapon level's damage, life and size. Pooled copies are made from one
  /// another, so a weapon sets each copy it takes as well as its template.
  void Configure(float damage, float life, float size);
  /// The life a reset gives the area (at the end of this life), leaving the life it has left and
  /// its scale as they are: for areas recalled and placed again mid-life.
  void SetFullLife(float life) { 保存时间 = life; }

  const std::vector<ember::Ref<EnemyController>>& enemiesInRange() const { return enemiesInRange_; }
  glm::vec3 initialSize() const { return 初始大小; }

  std::optional<ember::FieldProblem> CheckPlaced() const { return TouchesByTrigger(*this); }

  template <class V>
  void Reflect(V& v) {
    v("damageAmount", damageAmount, ember::Above(0, 1e6));
    v("lifeTime", lifeTime, ember::Above(0, 600));
    v("growSpeed", growSpeed, ember::Above(0, 1000));
    v("shouldKnockBack", shouldKnockBack);
    v("destroyParent", destroyParent);
    v("damageOverTime", damageOverTime);
    v("timeBetweenDamage", timeBetweenDamage, ember::AtLeast(0, 60));
    v("destroyOnImpact", destroyOnImpact);
    v("爆炸效果", 爆炸效果);
  }

 private:
  void HandBack();

  glm::vec3 targetSize_{1.0f};
  /// Seconds to the next damage tick (damage over time); 0 ticks on the next frame.
  float damageCounter_ = 0.0f;
  std::vector<ember::Ref<EnemyController>> enemiesInRange_;
  /// The full life and the full scale, captured on the first use.
  float 保存时间 = 0.0f;
  glm::vec3 初始大小{1.0f};
};
