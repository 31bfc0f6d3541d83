#pragma once
// A coin lying in the arena: flies to the hero once in range and is collected on contact.
// Dropped coins come from the pool registry and go back to it when collected; coins placed in
// the scene (no PoolObject) are destroyed instead.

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

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter2D(ember::Collider2D& other) override;
  /// Pays the coin into the run's purse and removes it (back to its pool, or destroyed when it
  /// has none); a second call before the coin is dropped again does nothing.
  void Collect();

  bool movingToPlayer() const { return flight_.movingToPlayer; }

  template <class V>
  void Reflect(V& v) {
    v("coinAmount", coinAmount, ember::Between(1, 1e6));
    v("moveSpeed", moveSpeed, ember::Above(0, 1000));
    v("timeBetweenChecks", timeBetweenChecks, ember::Above(0, 60));
  }

 private:
  void ResetToTemplate();
  PickupFlight flight_;
  ember::Ref<PlayerController> player_;
  bool collected_ = false;
  float templateMoveSpeed_ = 0.0f;
};
