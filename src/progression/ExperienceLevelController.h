#pragma once
// The run level and the experience towards the next one. Leaving level L takes 10 × L
// experience; each level-up freezes the run and offers up to three weapons.

#include <glm/vec3.hpp>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "pool/RingQueue.h"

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
  /// Gems lying on the ground beyond this many make the oldest fly to the hero, so that a long
  /// run keeps few objects and loses no experience.
  int maxGemsOnGround = 300;
  /// The offer of the current level-up, in button order.
  std::vector<ember::Ref<Weapon>> weaponsToUpgrade;

  void Awake() override;

  /// Drops a gem worth `expValue` at `position`, or at the nearest point inside the arena.
  void SpawnExp(glm::vec3 position, int expValue);
  void GetExp(int amountToGet);
  /// Kept by ExpPickup: a gem came to lie on the ground, or left it (flight or collection).
  void GemLanded() { ++gemsOnGround_; }
  void GemLeftGround() { --gemsOnGround_; }
  int gemsOnGround() const { return gemsOnGround_; }

  int levelUps() const { return levelUps_; }
  /// Run time (seconds) of the first level-up; −1 before it.
  double firstLevelUpAt() const { return firstLevelUpAt_; }

  template <class V>
  void Reflect(V& v) {
    v("currentExperience", currentExperience, ember::AtLeast(0));
    v("currentLevel", currentLevel, ember::Between(1, 1e6));
    v("最大等级", 最大等级, ember::Between(1, 10000));
    v("pickup", pickup);
    v("maxGemsOnGround", maxGemsOnGround, ember::Between(1, 100000));
  }

 private:
  void LevelUp();
  void SendOldestGemsIn();
  struct Drop {
    ember::Ref<ExpPickup> gem;
    unsigned drop = 0;
  };
  bool StillOnGround(const Drop& d) const;
  RingQueue<Drop> drops_;  // gems in the order they fell; entries of gems gone are dropped lazily
  int gemsOnGround_ = 0;
  int levelUps_ = 0;
  double firstLevelUpAt_ = -1.0;
  std::vector<ember::Ref<Weapon>> candidates_;  // LevelUp's scratch: what may be offered
};
