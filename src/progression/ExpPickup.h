#pragma once
// An experience gem: waits where it fell until the hero is within pickup range, flies to the
// hero, and on contact adds its value to the run's experience and goes back to its pool.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "progression/PickupFlight.h"

class PlayerController;
namespace ember {
class LineRenderer;
}

class ExpPickup : public ember::Component {
 public:
  int expValue = 1;
  /// World units per second; the hero's speed is added when the flight starts.
  float moveSpeed = 5.0f;
  /// Seconds between range tests.
  float timeBetweenChecks = 0.2f;
  /// The streak drawn behind the gem while it flies to the hero (shown only then); may be null.
  ember::Ref<ember::LineRenderer> streak;
  /// The streak's length in world units per unit of speed, at most `streakMax`.
  float streakPerSpeed = 0.05f;
  float streakMax = 0.7f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter2D(ember::Collider2D& other) override;
  /// Adds the gem's value to the run's experience and hands the gem back to its pool; a gem
  /// already handed back is not counted again.
  void Collect();

  /// Starts the flight to the hero at once, wherever the hero is (the oldest gems past the
  /// ground cap). Nothing without a hero or when already flying.
  void FlyToHero();

  bool movingToPlayer() const { return flight_.movingToPlayer; }
  /// Active and not yet flying: one of the gems the ground cap counts.
  bool onGround() const { return onGround_; }
  /// How many times this gem has been taken from its pool: tells one drop from the next.
  unsigned drops() const { return drops_; }

  template <class V>
  void Reflect(V& v) {
    v("expValue", expValue, ember::Between(1, 1e6));
    v("moveSpeed", moveSpeed, ember::Above(0, 1000));
    v("timeBetweenChecks", timeBetweenChecks, ember::Above(0, 60));
    v("streak", streak);
    v("streakPerSpeed", streakPerSpeed, ember::AtLeast(0, 1000));
    v("streakMax", streakMax, ember::AtLeast(0, 1000));
  }

 private:
  void ResetToTemplate();
  void LeaveGround();
  void DrawStreak(glm::vec3 from);
  PickupFlight flight_;
  bool onGround_ = false;
  unsigned drops_ = 0;
  float templateMoveSpeed_ = 0.0f;
  ember::Ref<PlayerController> player_;
};
