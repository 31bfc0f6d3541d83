#include "progression/CoinPickup.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "pool/PoolObject.h"
#include "pool/PoolResourceManager.h"
#include "progression/CoinController.h"

using namespace ember;

EMBER_COMPONENT(CoinPickup, CoinController);

void CoinPickup::Awake() {
  templateMoveSpeed_ = moveSpeed;
}

void CoinPickup::Start() {
  player_ = PlayerController::instance;
}

// A coin taken from the pool lies at rest at its template's speed, as a new coin would; it is
// also put back so when it returns, because the pool makes new coins by copying idle ones.
void CoinPickup::OnEnable() {
  ResetToTemplate();
}
void CoinPickup::OnDisable() {
  ResetToTemplate();
}

void CoinPickup::ResetToTemplate() {
  flight_ = {};
  moveSpeed = templateMoveSpeed_;
  collected_ = false;
}

void CoinPickup::Update() {
  flight_.Step(transform(), player_.get(), moveSpeed, timeBetweenChecks, Time::deltaTime);
}

void CoinPickup::OnTriggerEnter2D(Collider2D& other) {
  if (other.CompareTag("Player")) Collect();
}

void CoinPickup::Collect() {
  // One coin is paid once, even when two contacts begin in the same frame: a scene coin stays
  // active until the end of the frame, a dropped one is back in its pool at once.
  if (collected_ || !object().activeInHierarchy()) return;
  collected_ = true;
  CoinController::instance->AddCoins(coinAmount);
  if (GetComponent<PoolObject>())
    PoolResourceManager::Instance().ReturnObjectToPool(object(), true);
  else
    Destroy(object());
}
