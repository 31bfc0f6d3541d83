#pragma once
// The hero's hit points during a run: starting health from the table plus the profile, damage
// from enemies, death (the run ends) and the revive.

#include <glm/vec3.hpp>

#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Slider;
}
class HitFlash;
class HeartPickup;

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
  /// The heart a dying enemy may leave, and the chance (0 ... 1) of one at each death.
  ember::Ref<HeartPickup> heart;
  float heartDropRate = 0.0f;

  void Awake() override;
  void Start() override;

  void TakeDamage(float damageToTake);
  /// Health back by `amount`, up to the maximum; nothing for a dead hero.
  void Heal(float amount);
  /// At an enemy's death at `position`: a heart from the pool there, at `heartDropRate`.
  void MaybeDropHeart(glm::vec3 position);
  /// Back to the starting health; the hero is switched on and the run resumes.
  void 血量复原();

  int deaths() const { return deaths_; }
  int revives() const { return revives_; }

  template <class V>
  void Reflect(V& v) {
    v("healthSlider", healthSlider);
    v("deathEffect", deathEffect);
    v("heart", heart);
    v("heartDropRate", heartDropRate, ember::Between(0, 1));
  }

 private:
  static constexpr ember::Color kHurtColor = {1.0f, 0.15f, 0.1f, 0.6f};
  static constexpr float kHurtSeconds = 0.15f;

  void SetStartingHealth();
  ember::Ref<HitFlash> flash_;
  int deaths_ = 0;
  int revives_ = 0;
};
