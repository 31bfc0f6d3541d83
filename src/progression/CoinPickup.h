#pragma once
// A coin lying in the arena: flies to the hero once in range and is collected on contact.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "progression/PickupFlight.h"

class PlayerController;

class CoinPickup : public ember::Component {
 public:
  int coinAmount = 1;
  /// World units per second; the hero's speed is added when the flight starts.
  float moveSpeed = 5.0f;
  /// Seconds between range tests.
  float timeBetweenChecks = 0.2f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(ember::Collider2D& other) override;
  /// Pays the coin into the run's purse and removes it; a second call does nothing.
  void Collect();

  bool movingToPlayer() const { return flight_.movingToPlayer; }

  template <class V>
  void Reflect(V& v) {
    v("coinAmount", coinAmount, ember::Between(1, 1e6));
    v("moveSpeed", moveSpeed, ember::Above(0, 1000));
    v("timeBetweenChecks", timeBetweenChecks, ember::Above(0, 60));
  }

 private:
  PickupFlight flight_;
  ember::Ref<PlayerController> player_;
  bool collected_ = false;
};
