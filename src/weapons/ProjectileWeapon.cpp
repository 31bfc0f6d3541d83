/*
 * Counts down between volleys, then takes one pooled copy per projectile and turns, places and
 * configures it before taking the next. A level change is applied ahead of the countdown and
 * zeroes the counter, so a volley at the new level can go out in that same frame.
 */
#include "weapons/ProjectileWeapon.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"
#include "progression/SFXManager.h"
#include "weapons/EnemyDamager.h"
#include "weapons/Projectile.h"

using namespace ember;

EMBER_COMPONENT(ProjectileWeapon, PlayerController);

void ProjectileWeapon::Start() {
  SetStats();
}

void ProjectileWeapon::SetStats() {
  const WeaponStats& s = currentStats();
  if (damager) ApplyLevelTo(*damager, false);  // the one kind without the attack bonus
  shotCounter_ = 0.0f;
  if (projectile) projectile->moveSpeed = s.speed;
}

void ProjectileWeapon::Update() {
  if (TakeStatsUpdate()) SetStats();
  const WeaponStats& s = currentStats();
  // The counter ticks even without a projectile template, because it is tested first.
  if (!TickCounter(shotCounter_, s.timeBetweenAttacks, Time::deltaTime) || !projectile) return;

  glm::vec3 from = transform().position();
  const SceneObject& shot = projectile->object();
  PoolResourceManager& pools = PoolResourceManager::Instance();
  // An amount of 4 gives turns of 0, 90, 180 and 270 degrees; the second shot's up axis is (−1,
  // 0).
  for (int i = 0; s.amount > static_cast<float>(i); ++i) {
    SceneObject* copy = pools.GetObjectFromPool(shot, true, 1, true);
    if (!copy) break;
    // Counter-clockwise about the axis into the screen: the up axis becomes (−sin θ, cos θ).
    copy->transform().SetRotation(AngleAxis(360.0f / s.amount * static_cast<float>(i), {0.0f, 0.0f, 1.0f}));
    copy->transform().SetPosition({from.x, from.y, 0.0f});
    if (auto* area = copy->GetComponentInChildren<EnemyDamager>(true)) ApplyLevelTo(*area, false);
    if (auto* mover = copy->GetComponent<Projectile>()) mover->moveSpeed = s.speed;
  }
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFXPitched(6);
}
