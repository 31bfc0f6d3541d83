/*
 * Turns the hero's touch into a heal, a sound and a return to the pool, provided the heart is
 * still active.
 */
#include "progression/HeartPickup.h"

#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/physics/Physics.h"
#include "pool/PoolResourceManager.h"
#include "progression/SFXManager.h"

using namespace ember;

EMBER_COMPONENT(HeartPickup, PlayerHealthController, SFXManager);

void HeartPickup::OnTriggerEnter2D(Collider2D& other) {
  if (other.CompareTag("Player")) Collect();
}

void HeartPickup::Collect() {
  // Two contacts in one frame heal once.
  if (!object().activeInHierarchy()) return;
  PlayerHealthController::instance->Heal(healAmount);
  SFXManager::instance->PlaySFXPitched(2);
  // Once handed back the heart is inactive, which is what the check above relies on.
  PoolResourceManager::Instance().ReturnObjectToPool(object(), true);
}
