#include "weapons/EnemyDamager.h"

#include <algorithm>

#include "arena/EnemyController.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "pool/PoolResourceManager.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(EnemyDamager);

namespace {
// The weapons and bullets hurt the objects tagged "Enemy".
[[maybe_unused]] const bool tagKnown = ember::Content::AddKnownTag("Enemy");
}

std::optional<FieldProblem> TouchesByTrigger(const Component& hurter) {
  const auto* collider = hurter.GetComponent<Collider2D>();
  if (collider && collider->isTrigger()) return std::nullopt;
  return FieldProblem{"", collider ? "its object's collider is a trigger (\"isTrigger\": true): the enemies' bodies are solid"
                                   : "its object carries a trigger collider, through which it touches the enemies"};
}

void EnemyDamager::Start() {
  保存时间 = lifeTime;
  初始大小 = transform().localScale();
  targetSize_ = 初始大小;
  transform().SetLocalScale(glm::vec3(0.0f));
}

void EnemyDamager::Configure(float damage, float life, float size) {
  damageAmount = damage;
  lifeTime = 保存时间 = life;
  初始大小 = targetSize_ = glm::vec3(size);
  // Not started yet: Start takes these as its own and grows in from nothing.
  transform().SetLocalScale(初始大小);
}

void EnemyDamager::OnDisable() {
  // Leaving the world ends the contacts without telling this side: an area taken from its pool
  // again must not keep hurting enemies from its last life, and ticks on its first frame.
  enemiesInRange_.clear();
  damageCounter_ = 0.0f;
}

void EnemyDamager::Update() {
  float dt = Time::deltaTime;
  Transform& t = transform();
  glm::vec3 scale = MoveTowards(t.localScale(), targetSize_, growSpeed * dt);
  t.SetLocalScale(scale);

  lifeTime -= dt;
  if (lifeTime <= 0.0f) {
    targetSize_ = glm::vec3(0.0f);
    if (scale.x == 0.0f) {
      HandBack();
      return;
    }
  }

  if (!damageOverTime) return;
  damageCounter_ -= dt;
  if (damageCounter_ > 0.0f) return;
  damageCounter_ = timeBetweenDamage;
  for (std::size_t i = 0; i < enemiesInRange_.size();) {
    EnemyController* enemy = enemiesInRange_[i].get();
    if (!enemy) {
      enemiesInRange_.erase(enemiesInRange_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // A kill hands the enemy back, and its exit removes its entry (at or before i) during the call.
    std::size_t before = enemiesInRange_.size();
    enemy->TakeDamage(damageAmount, shouldKnockBack, weapon.get());
    if (enemiesInRange_.size() >= before) ++i;
  }
}

void EnemyDamager::HandBack() {
  // Reset in place, so that the next use shows at full size with a full life.
  PoolResourceManager& pools = PoolResourceManager::Instance();
  pools.ReturnObjectToPool(object(), true);
  targetSize_ = 初始大小;
  transform().SetLocalScale(初始大小);
  lifeTime = 保存时间;
  if (destroyParent)
    if (SceneObject* parent = object().parent()) pools.ReturnObjectToPool(*parent, true);
}

void EnemyDamager::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("Enemy") || !object().activeInHierarchy()) return;
  // An enemy killed earlier in the same delivery is already back in its pool.
  if (!other.object().activeInHierarchy()) return;
  EnemyController* enemy = other.GetComponent<EnemyController>();
  if (!enemy) return;
  if (damageOverTime) {
    enemiesInRange_.emplace_back(enemy);
    return;
  }
  enemy->TakeDamage(damageAmount, shouldKnockBack, weapon.get());
  // An impact ends the life as its running out does, so a reused area starts with a full one.
  if (destroyOnImpact) HandBack();
}

void EnemyDamager::OnTriggerExit2D(Collider2D& other) {
  if (!damageOverTime || !other.CompareTag("Enemy")) return;
  EnemyController* enemy = other.GetComponent<EnemyController>();
  if (!enemy) return;
  auto it = std::find(enemiesInRange_.begin(), enemiesInRange_.end(), Ref<EnemyController>(enemy));
  if (it != enemiesInRange_.end()) enemiesInRange_.erase(it);
}
