#pragma once
// A heart that a dying enemy now and then leaves behind: it lies where it fell and, when the
// hero touches it, heals the hero by a little (never past the maximum) and goes back to its
// pool. Hearts are pooled with the gems, so a revive clears them as it clears the gems.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class HeartPickup : public ember::Component {
 public:
  /// Health given back on contact.
  float healAmount = 20.0f;

  void OnTriggerEnter2D(ember::Collider2D& other) override;
  /// Heals the hero and hands the heart back to its pool; a heart already handed back does
  /// nothing.
  void Collect();

  template <class V>
  void Reflect(V& v) {
    v("healAmount", healAmount, ember::Above(0, 1e6));
  }
};
