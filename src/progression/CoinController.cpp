/*
 * Keeps two counts, the balance and the total collected, and puts new coins into the arena.
 * Collecting raises both; spending lowers only the balance, so the run report still shows
 * everything earned.
 */
#include "progression/CoinController.h"

#include <algorithm>
#include <limits>

#include "arena/ArenaBounds.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "pool/PoolResourceManager.h"
#include "progression/CoinPickup.h"
#include "progression/SFXManager.h"
#include "progression/UIController.h"

using namespace ember;

EMBER_COMPONENT(CoinController, UIController, SFXManager);

namespace {

// A sum of coins stops at the largest int instead of wrapping to a negative.
int SaturatingAdd(int a, int b) {
  // Widened before adding, since int overflow is undefined: 2147483647 + 1 becomes 2147483648 here
  // and is clamped back to 2147483647.
  long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}

void CoinController::Awake() {
  instance = this;
}

void CoinController::AddCoins(int coinsToAdd) {
  currentCoins = SaturatingAdd(currentCoins, coinsToAdd);
  collected_ = SaturatingAdd(collected_, coinsToAdd);
  UIController::instance->UpdateCoins();
  SFXManager::instance->PlaySFXPitched(2);
}

void CoinController::SpendCoins(int coinsToSpend) {
  currentCoins -= coinsToSpend;
  UIController::instance->UpdateCoins();
}

void CoinController::DropCoin(glm::vec3 position, int value) {
  SceneObject* copy = PoolResourceManager::Instance().GetObjectFromPool(coin->object(), true, 1, true);
  if (!copy) return;
  copy->transform().SetPosition(ArenaBounds::Clamp(position + glm::vec3(0.2f, 0.1f, 0.0f)));
  copy->transform().SetRotation(glm::quat(1, 0, 0, 0));
  // Set on every drop, because a reused coin still carries the amount of its previous one.
  copy->GetComponent<CoinPickup>()->coinAmount = value;
}
