/*
 * Ticks a counter and, when it fires, takes one zone from the pool, sets it down at the weapon and
 * gives it the current level. Apply serves both the template and the taken copy, so the two get
 * the same damage interval.
 */
#include "weapons/ZoneWeapon.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"
#include "progression/SFXManager.h"
#include "weapons/EnemyDamager.h"

using namespace ember;

EMBER_COMPONENT(ZoneWeapon, PlayerController);

void ZoneWeapon::Start() {
  SetStats();
}

std::optional<FieldProblem> ZoneWeapon::CheckPlaced() const {
  if (const EnemyDamager* zone = damager.get(); zone && zone->damageOverTime)
    return LevelWithoutSpeed("the interval of the zone's ticks of damage");
  return std::nullopt;
}

void ZoneWeapon::Apply(EnemyDamager& zone) const {
  ApplyLevelTo(zone);
  zone.timeBetweenDamage = currentStats().speed;
}

void ZoneWeapon::SetStats() {
  const WeaponStats& s = currentStats();
  if (damager) Apply(*damager);
  // Kept here, so a new level's interval reaches Update only through SetStats.
  spawnTime_ = s.timeBetweenAttacks;
  spawnCounter_ = 0.0f;
}

void ZoneWeapon::Update() {
  if (TakeStatsUpdate()) SetStats();
  if (!TickCounter(spawnCounter_, spawnTime_, Time::deltaTime) || !damager) return;

  SceneObject* zone = PoolResourceManager::Instance().GetObjectFromPool(damager->object(), true, 1, true);
  if (!zone) return;
  glm::vec3 at = transform().position();
  // Only x and y follow the weapon; the zone lies at depth 0 whatever the weapon's z.
  zone->transform().SetPosition({at.x, at.y, 0.0f});
  if (auto* area = zone->GetComponent<EnemyDamager>()) Apply(*area);
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFXPitched(10);
}
