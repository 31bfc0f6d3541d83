#include "arena/PlayerHealthController.h"

#include "arena/LevelManager.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "pool/对象池.h"
#include "progression/PlayerStatController.h"
#include "progression/SFXManager.h"

using namespace ember;

EMBER_COMPONENT(PlayerHealthController, LevelManager, SFXManager);

void PlayerHealthController::Awake() {
  instance = this;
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
  // No bullet in flight survives the revive.
  对象池::instance().清空对象池();
  SetStartingHealth();
  object().SetActive(true);
  LevelManager::instance->復活();
}
