#pragma once
// The hero's hit points during a run: starting health from the table plus the profile, damage
// from enemies, death (the run ends) and the revive.

#include "platform/core/SceneObject.h"

namespace ember {
class Slider;
}

class PlayerHealthController : public ember::Component {
 public:
  static inline ember::Ref<PlayerHealthController> instance;

  /// A check option (--immortal): no damage reaches the hero.
  static inline bool immortal = false;

  float currentHealth = 0.0f;
  float maxHealth = 0.0f;
  ember::Ref<ember::Slider> healthSlider;
  /// Copied at the hero's place when the hero dies.
  ember::Ref<ember::SceneObject> deathEffect;

  void Awake() override;
  void Start() override;

  void TakeDamage(float damageToTake);
  /// Back to the starting health; the hero is switched on and the run resumes.
  void 血量复原();

  int deaths() const { return deaths_; }
  int revives() const { return revives_; }

  template <class V>
  void Reflect(V& v) {
    v("healthSlider", healthSlider);
    v("deathEffect", deathEffect);
  }

 private:
  void SetStartingHealth();
  int deaths_ = 0;
  int revives_ = 0;
};
