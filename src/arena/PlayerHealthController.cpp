#include "arena/PlayerHealthController.h"

#include "arena/CameraController.h"
#include "arena/HitFlash.h"
#include "arena/LevelManager.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "progression/PlayerStatController.h"
#include "progression/SFXManager.h"

using namespace ember;

EMBER_COMPONENT(PlayerHealthController, LevelManager, SFXManager);

void PlayerHealthController::Awake() {
  instance = this;
  flash_ = GetComponent<HitFlash>();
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
  currentHealth -= damageToTake;
  if (damageToTake > 0.0f && currentHealth > 0.0f && object().activeSelf()) {
    if (HitFlash* flash = flash_.get()) flash->Flash(kHurtColor, kHurtSeconds);
    SFXManager::instance->PlaySFX(SFXManager::kHeroHurt);
    if (CameraController* camera = CameraController::instance.get()) camera->Shake();
  }
  if (currentHealth <= 0.0f && object().activeSelf()) {
    ++deaths_;
    object().SetActive(false);
    LevelManager::instance->EndLevel();
    if (deathEffect) Instantiate(*deathEffect, transform().position(), transform().rotation());
    SFXManager::instance->PlaySFX(3);
  }
  if (healthSlider) healthSlider->SetValue(currentHealth);
}

void PlayerHealthController::血量复原() {
  ++revives_;
  SetStartingHealth();
  object().SetActive(true);
  LevelManager::instance->復活();
}
