#pragma once
// The run level and the experience towards the next one. Leaving level L takes 10 × L
// experience; each level-up freezes the run and offers up to three weapons.

#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/SceneObject.h"

class ExpPickup;
class Weapon;

class ExperienceLevelController : public ember::Component {
 public:
  static inline ember::Ref<ExperienceLevelController> instance;

  int currentExperience = 0;
  int currentLevel = 1;
  /// Experience is ignored once the level exceeds this.
  int 最大等级 = 50;
  ember::Ref<ExpPickup> pickup;
  /// The offer of the current level-up, in button order.
  std::vector<ember::Ref<Weapon>> weaponsToUpgrade;

  void Awake() override;

  /// Drops a gem worth `expValue` at `position`, or at the nearest point inside the arena.
  void SpawnExp(glm::vec3 position, int expValue);
  void GetExp(int amountToGet);

  int levelUps() const { return levelUps_; }

  template <class V>
  void Reflect(V& v) {
    v("currentExperience", currentExperience);
    v("currentLevel", currentLevel);
    v("最大等级", 最大等级);
    v("pickup", pickup);
  }

 private:
  void LevelUp();
  int levelUps_ = 0;
  std::vector<ember::Ref<Weapon>> candidates_;  // LevelUp's scratch: what may be offered
};
