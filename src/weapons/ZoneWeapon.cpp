#include "weapons/ZoneWeapon.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"
#include "progression/SFXManager.h"
#include "weapons/EnemyDamager.h"

using namespace ember;

EMBER_COMPONENT(ZoneWeapon, PlayerController);

namespace {

/// A level's values on a zone: its damage with the hero's attack, life, size and tick interval.
void Apply(EnemyDamager& zone, const WeaponStats& s) {
  zone.Configure(s.damage + Weapon::HeroAttack(), s.duration, s.range);
  zone.timeBetweenDamage = s.speed;
}

}

void ZoneWeapon::Start() {
  SetStats();
}

void ZoneWeapon::SetStats() {
  const WeaponStats& s = currentStats();
  if (damager) Apply(*damager, s);
  spawnTime_ = s.timeBetweenAttacks;
  spawnCounter_ = 0.0f;
}

void ZoneWeapon::Update() {
  if (TakeStatsUpdate()) SetStats();
  if (!TickCounter(spawnCounter_, spawnTime_, Time::deltaTime) || !damager) return;

  SceneObject* zone = PoolResourceManager::Instance().GetObjectFromPool(damager->object(), true, 1, true);
  if (!zone) return;
  glm::vec3 at = transform().position();
  zone->transform().SetPosition({at.x, at.y, 0.0f});
  // Idle zones in the pool were copied at the level they were made at: each one dropped takes
  // the current level's values.
  if (auto* area = zone->GetComponent<EnemyDamager>()) Apply(*area, currentStats());
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFXPitched(10);
}
