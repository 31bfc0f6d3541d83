#pragma once
// What gems and coins share: they lie still, test the distance to the hero every
// `timeBetweenChecks` seconds, and once within the hero's pickup range fly to the hero at their
// own speed plus the hero's.

#include "platform/core/Transform.h"

class PlayerController;

struct PickupFlight {
  bool movingToPlayer = false;
  /// Seconds until the next range test; 0 tests on the first frame.
  float checkCounter = 0.0f;

  /// One frame of `dt` seconds for the pickup at `self`; `moveSpeed` is raised when the flight
  /// starts.
  void Step(ember::Transform& self, const PlayerController* player, float& moveSpeed, float timeBetweenChecks,
            float dt);
  /// Starts the flight now, as the hero coming within range does; a flight already under way goes
  /// on as it is.
  void Launch(const PlayerController* player, float& moveSpeed);
};
