#pragma once
// The four hero stat tables of a run (move speed, health, pickup range, weapon slots). Entry k
// is the cost and value of level k; entry 0 is what the hero starts with.

#include <optional>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "progression/PlayerStatValue.h"

class PlayerStatController : public ember::Component {
 public:
  static inline ember::Ref<PlayerStatController> instance;

  std::vector<PlayerStatValue> moveSpeed, health, pickupRange, maxWeapons;
  int moveSpeedLevelCount = 0, healthLevelCount = 0, pickupRangeLevelCount = 0;
  int moveSpeedLevel = 0, healthLevel = 0, pickupRangeLevel = 0, maxWeaponsLevel = 0;

  void Awake() override;
  void Start() override;
  /// Keeps the stat widgets current while the level-up panel is open.
  void Update() override;

  /// Refreshes the four stat widgets of the level-up panel.
  void UpdateDisplay();
  void PurchaseMoveSpeed();
  void PurchaseHealth();
  void PurchasePickupRange();
  void PurchaseMaxWeapons();

  /// Extends `table` to `levelCount` + 1 entries: each new level costs table[1].cost more than
  /// the one before and adds the step from level 0 to level 1. A table of fewer than two entries
  /// has no such step and is left as it is (content cannot hold one: see CheckFields).
  static void ExtendTable(std::vector<PlayerStatValue>& table, int levelCount);
  /// The three extended tables need levels 0 and 1, the weapon slots level 0.
  std::optional<ember::FieldProblem> CheckFields() const;

  template <class V>
  void Reflect(V& v) {
    v("moveSpeed", moveSpeed);
    v("health", health);
    v("pickupRange", pickupRange);
    v("maxWeapons", maxWeapons);
    v("moveSpeedLevelCount", moveSpeedLevelCount, ember::Between(0, 1000));
    v("healthLevelCount", healthLevelCount, ember::Between(0, 1000));
    v("pickupRangeLevelCount", pickupRangeLevelCount, ember::Between(0, 1000));
  }
};
