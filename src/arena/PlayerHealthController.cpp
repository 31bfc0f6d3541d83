/*
 * Holds the hero's health and carries it through damage, healing, death and revive. TakeDamage
 * lowers it and either plays the hurt effects or, at zero, switches the hero off and ends the run
 * through LevelManager. 血量复原 undoes that: it refills health, switches the hero on and resumes the
 * clock. The slider is optional and follows each change of health.
 */
#include "arena/PlayerHealthController.h"

#include "arena/CameraController.h"
#include "arena/HitFlash.h"
#include <algorithm>

#include "arena/ArenaBounds.h"
#include "arena/LevelManager.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/ui/Slider.h"
#include "pool/PoolResourceManager.h"
#include "progression/HeartPickup.h"
#include "pool/对象池.h"
#include "progression/PlayerStatController.h"
#include "progression/SFXManager.h"

using namespace ember;

EMBER_COMPONENT(PlayerHealthController, LevelManager, SFXManager);

void PlayerHealthController::Awake() {
  instance = this;
  flash_ = GetComponent<HitFlash>();
  // Added when content has none, so the hurt flash needs no setup on the hero's object.
  if (!flash_) flash_ = &object().AddComponent<HitFlash>();
}

void PlayerHealthController::Start() {
  SetStartingHealth();
}

void PlayerHealthController::SetStartingHealth() {
  float v =
      PlayerStatController::instance->health[0].value + static_cast<float>(saveControl::instance().pm.血量);
  currentHealth = v;
  maxHealth = v;
  if (healthSlider) {
    healthSlider->SetMaxValue(v);
    healthSlider->SetValue(currentHealth);
  }
}

void PlayerHealthController::TakeDamage(float damageToTake) {
  if (immortal) return;
  currentHealth -= damageToTake;
  if (damageToTake > 0.0f && currentHealth > 0.0f && object().activeSelf()) {
    if (HitFlash* flash = flash_.get()) flash->Flash(kHurtColor, kHurtSeconds);
    SFXManager::instance->PlaySFX(SFXManager::kHeroHurt);
    if (CameraController* camera = CameraController::instance.get()) camera->Shake();
  }
  // The active check lets a death count once: the hero is switched off inside, so further hits in
  // the same frame can't end the run again.
  if (currentHealth <= 0.0f && object().activeSelf()) {
    ++deaths_;
    object().SetActive(false);
    LevelManager::instance->EndLevel();
    if (deathEffect) Instantiate(*deathEffect, transform().position(), transform().rotation());
    SFXManager::instance->PlaySFX(3);
  }
  if (healthSlider) healthSlider->SetValue(currentHealth);
}

void PlayerHealthController::Heal(float amount) {
  // Written as a negation so that a NaN amount is refused along with zero and negative ones.
  if (currentHealth <= 0.0f || !(amount > 0.0f)) return;
  currentHealth = std::min(maxHealth, currentHealth + amount);
  if (healthSlider) healthSlider->SetValue(currentHealth);
}

void PlayerHealthController::MaybeDropHeart(glm::vec3 position) {
  if (!heart || heartDropRate <= 0.0f) return;
  // At a rate of 0.25 a roll of 0.1 drops a heart and 0.25 does not; a rate of 1 skips the roll.
  if (heartDropRate < 1.0f && Random::value() >= heartDropRate) return;
  SceneObject* copy = PoolResourceManager::Instance().GetObjectFromPool(heart->object(), true, 1, true);
  if (copy) copy->transform().SetPosition(ArenaBounds::Clamp(position));
}

void PlayerHealthController::血量复原() {
  ++revives_;
  // No bullet in flight survives the revive.
  对象池::instance().清空对象池();
  SetStartingHealth();
  object().SetActive(true);
  LevelManager::instance->復活();
}
