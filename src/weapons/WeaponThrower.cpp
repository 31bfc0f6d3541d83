/*
 * Counts down to the next throw, then takes copies of the damager's object from the pool, places
 * them at the weapon's own position and gives them the current level. SetStats puts the level on
 * the template and zeroes the counter, at the start and after each stats update.
 */
#include "weapons/WeaponThrower.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"
#include "progression/SFXManager.h"
#include "weapons/EnemyDamager.h"

using namespace ember;

EMBER_COMPONENT(WeaponThrower, PlayerController);

void WeaponThrower::Start() {
  SetStats();
}

void WeaponThrower::SetStats() {
  if (damager) ApplyLevelTo(*damager);
  throwCounter_ = 0.0f;
}

void WeaponThrower::Update() {
  if (TakeStatsUpdate()) SetStats();
  const WeaponStats& s = currentStats();
  if (!TickCounter(throwCounter_, s.timeBetweenAttacks, Time::deltaTime) || !damager) return;

  glm::vec3 from = transform().position();
  PoolResourceManager& pools = PoolResourceManager::Instance();
  // The amount is a float, so a fraction adds a throw: 2.5 passes for 0, 1 and 2 and asks for
  // three.
  for (int i = 0; s.amount > static_cast<float>(i); ++i) {
    // The take activates the object, and its activation launches it.
    SceneObject* thrown = pools.GetObjectFromPool(damager->object(), true, 1, true);
    if (!thrown) break;
    thrown->transform().SetPosition(from);
    if (auto* area = thrown->GetComponentInChildren<EnemyDamager>(true)) ApplyLevelTo(*area);
  }
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFXPitched(4);
}
