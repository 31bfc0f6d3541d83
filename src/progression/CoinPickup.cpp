#include "progression/CoinPickup.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "progression/CoinController.h"

using namespace ember;

EMBER_COMPONENT(CoinPickup, CoinController);

void CoinPickup::Start() {
  player_ = PlayerController::instance;
}

void CoinPickup::Update() {
  flight_.Step(transform(), player_.get(), moveSpeed, timeBetweenChecks, Time::deltaTime);
}

void CoinPickup::OnTriggerEnter2D(Collider2D& other) {
  if (other.CompareTag("Player")) Collect();
}

void CoinPickup::Collect() {
  // One coin is paid once, even when two contacts begin in the same frame.
  if (collected_) return;
  collected_ = true;
  CoinController::instance->AddCoins(coinAmount);
  Destroy(object());
}
