#pragma once
// The run's purse of coins (not the profile's gold): added to by collected coins, spent on stat
// upgrades, lost when the arena is left.

#include <glm/vec3.hpp>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class CoinPickup;

class CoinController : public ember::Component {
 public:
  static inline ember::Ref<CoinController> instance;

  int currentCoins = 0;
  /// The template of the coins DropCoin takes from the pool registry.
  ember::Ref<CoinPickup> coin;

  void Awake() override;

  void AddCoins(int coinsToAdd);
  void SpendCoins(int coinsToSpend);
  /// A coin worth `value` at `position` + (0.2, 0.1, 0), or at the nearest point inside the
  /// arena when that lies beyond its walls, taken from the pool registry (the coin's pool is
  /// named after the template); it goes back there when collected.
  void DropCoin(glm::vec3 position, int value);

  /// Coins collected during the run (for the run report).
  int coinsCollected() const { return collected_; }

  template <class V>
  void Reflect(V& v) {
    v("currentCoins", currentCoins, ember::AtLeast(0));
    v("coin", coin);
  }

 private:
  int collected_ = 0;
};
