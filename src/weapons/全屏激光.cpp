/*
 * Fires volleys of beams that already stand in its group, with no pool involved. SetStats writes
 * the damage into the beams ahead of time and Update only switches them on, so a new attack value
 * reaches them when SetStats next runs.
 */
#include "weapons/全屏激光.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleEffect.h"
#include "progression/SFXManager.h"
#include "weapons/EnemyDamager.h"
#include "weapons/激光独有敌人伤害.h"

using namespace ember;

EMBER_COMPONENT(全屏激光, PlayerController);

SceneObject* 全屏激光::Beam(int index) const {
  SceneObject* beam =
      index < static_cast<int>(激光群.size()) ? 激光群[static_cast<std::size_t>(index)].get() : nullptr;
  if (!beam) Log::Error(object().Path() + ": the beam group has no beam " + std::to_string(index));
  return beam;
}

void 全屏激光::Start() {
  SetStats();
}

void 全屏激光::SetStats() {
  const WeaponStats& s = currentStats();
  for (int index = 0; s.amount > static_cast<float>(index); ++index) {
    SceneObject* beam = Beam(index);
    if (!beam) break;
    激光独有敌人伤害* damage = nullptr;
    // Children count from 0, so index 2 needs at least three. A beam with fewer is logged and
    // skipped, and the beams after it still get their damage.
    if (beam->transform().childCount() >= 3)
      damage = beam->transform().GetChild(2).object().GetComponent<激光独有敌人伤害>();
    if (!damage) {
      Log::Error(beam->Path() + ": a beam's third child needs a 激光独有敌人伤害");
      continue;
    }
    damage->damageAmount = s.damage + HeroAttack();
  }
  spawnCounter_ = 0.0f;
}

void 全屏激光::Update() {
  const WeaponStats& s = currentStats();
  if (TickCounter(spawnCounter_, s.timeBetweenAttacks, Time::deltaTime)) {
    for (int index = 0; s.amount > static_cast<float>(index); ++index) {
      SceneObject* beam = Beam(index);
      if (!beam) break;
      beam->SetActive(true);
      if (auto* particles = beam->GetComponent<ParticleEffect>()) particles->Play();
    }
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFX(8);
  }
  // Taken after the volley, so the counter that SetStats zeroes is first ticked in the next frame.
  if (TakeStatsUpdate()) SetStats();
}
