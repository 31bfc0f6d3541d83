#pragma once
// Makes its object circle the hero: a turn about the hero's vertical axis of 200 degrees per
// second of run time, position and orientation alike (once round every 1.8 s).

#include "platform/core/SceneObject.h"

class spineFIre : public ember::Component {
 public:
  /// The object named "Player", found at the start step.
  ember::Ref<ember::SceneObject> p;

  /// Degrees per second, counter-clockwise (+x turns towards +y).
  static constexpr float kDegreesPerSecond = 200.0f;

  void Start() override;
  void Update() override;
};
