#include "weapons/SpinWeapon.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"
#include "progression/SFXManager.h"
#include "weapons/EnemyDamager.h"

using namespace ember;

EMBER_COMPONENT(SpinWeapon, PlayerController);

void SpinWeapon::SetStats() {
  const WeaponStats& s = currentStats();
  if (damager) {
    damager->damageAmount = s.damage + HeroAttack();
    damager->lifeTime = s.duration;
  }
  // The fireballs are not children of the weapon: its own scale changes neither their size nor
  // their distance.
  transform().SetLocalScale(glm::vec3(s.range));
  timeBetweenSpawn = s.timeBetweenAttacks;
  spawnCounter_ = 0.0f;
  rotateSpeed = s.speed;
  levelled_ = true;
}

void SpinWeapon::Update() {
  spawnCounter_ -= Time::deltaTime;
  if (spawnCounter_ <= 0.0f) {
    spawnCounter_ = timeBetweenSpawn;
    PlaceRing();
  }
  if (TakeStatsUpdate()) {
    SetStats();
    if (fireballToSpawn) PoolResourceManager::Instance().ReturnObjectsToPoolByPoolName(fireballToSpawn->name);
    spawnCounter_ = 0.0f;
  }
}

void SpinWeapon::OnDisable() {
  // The fireballs live in their pool, not under the hero: when the hero falls (or the weapon is
  // put away) they go with him instead of circling on and scoring hits after the run's end.
  if (fireballToSpawn) PoolResourceManager::Instance().ReturnObjectsToPoolByPoolName(fireballToSpawn->name);
}

void SpinWeapon::PlaceRing() {
  if (!fireballToSpawn) return;
  const WeaponStats& s = currentStats();
  float step = 360.0f / s.amount;
  float a = step * 0.5f;
  glm::vec3 centre = transform().position();
  PoolResourceManager& pools = PoolResourceManager::Instance();
  for (int i = 0; s.amount > static_cast<float>(i); ++i, a += step) {
    SceneObject* fireball = pools.GetObjectFromPool(*fireballToSpawn, true, 1, true);
    if (!fireball) break;
    float r = glm::radians(a);
    fireball->transform().SetPosition(centre + glm::vec3(kRadius * std::cos(r), kRadius * std::sin(r), 0.0f));
    // Up points back at the centre, (−cos a, −sin a): a turn of a + 90° about the screen axis.
    fireball->transform().SetRotation(AngleAxis(a + 90.0f, {0.0f, 0.0f, 1.0f}));
    // A recalled fireball keeps the life it has left and its scale; it takes the level's damage
    // and the full life of its next reset.
    if (auto* area = fireball->GetComponentInChildren<EnemyDamager>(true)) {
      area->weapon = this;
      if (levelled_) {
        area->damageAmount = s.damage + HeroAttack();
        area->SetFullLife(s.duration);
      }
    }
  }
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFX(8);
}
