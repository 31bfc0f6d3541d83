#pragma once
// A trigger zone that puts the hero back: when the hero enters it, the hero is moved to the
// world position of the zone's parent (a safe spot placed with the map).

#include "platform/core/SceneObject.h"

class limitMove : public ember::Component {
 public:
  void OnTriggerEnter2D(ember::Collider2D& other) override;
};
