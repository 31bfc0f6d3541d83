/*
 * Places a ring of pooled strikes around the weapon's position whenever the attack counter runs
 * out. SetStats puts the current level on the template and clears the counter; Update then applies
 * the level to each copy it takes from the pool.
 */
#include "weapons/CloseAttackWeapon.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"
#include "progression/SFXManager.h"
#include "weapons/EnemyDamager.h"

using namespace ember;

EMBER_COMPONENT(CloseAttackWeapon, PlayerController);

void CloseAttackWeapon::Start() {
  SetStats();
}

void CloseAttackWeapon::SetStats() {
  if (damager) ApplyLevelTo(*damager);
  attackCounter_ = 0.0f;
}

void CloseAttackWeapon::Update() {
  if (TakeStatsUpdate()) SetStats();
  const WeaponStats& s = currentStats();
  // TickCounter stands first so that the counter runs even while there is no damager.
  if (!TickCounter(attackCounter_, s.timeBetweenAttacks, Time::deltaTime) || !damager) return;

  glm::vec3 centre = transform().position();
  PoolResourceManager& pools = PoolResourceManager::Instance();
  for (int i = 0; s.amount > static_cast<float>(i); ++i) {
    // An amount of 4 gives 0, 90, 180 and 270 degrees; sine on x and cosine on y make 0 point up
    // and 90 right.
    float theta = glm::radians(360.0f / s.amount * static_cast<float>(i));
    glm::vec3 at(centre.x + std::sin(theta) * s.range, centre.y + std::cos(theta) * s.range, 0.0f);
    SceneObject* strike = pools.GetObjectFromPool(damager->object(), true, 1, true);
    if (!strike) break;
    strike->transform().SetPosition(at);
    // Facing outward: the up axis along the way from the hero to the strike, the forward axis
    // into the screen (a turn about it only).
    glm::vec2 d(at.x - centre.x, at.y - centre.y);
    float length = glm::length(d);
    // A strike to the right has d = (r, 0), giving -90 degrees, a clockwise quarter turn. With a
    // range near zero there is no direction to face, so the angle stays 0.
    float facing = length > 1e-5f ? glm::degrees(std::atan2(-d.x, d.y)) : 0.0f;
    strike->transform().SetRotation(AngleAxis(facing, {0.0f, 0.0f, 1.0f}));
    if (auto* area = strike->GetComponent<EnemyDamager>()) ApplyLevelTo(*area);
  }
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFXPitched(9);
}
