#pragma once
// The hero of a run: applies the profile's hero, map and move-speed points at the start, moves
// with the joystick inside the square arena every frame, and owns the run's weapon lists.

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "arena/ArenaBounds.h"
#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {
class VariableJoystick;
}
class Weapon;

class PlayerController : public ember::Component {
 public:
  static inline ember::Ref<PlayerController> instance;

  /// World units per second.
  float moveSpeed = 0.0f;
  /// Gems and coins closer than this (world units) fly to the hero.
  float pickupRange = 1.5f;
  std::vector<ember::Ref<Weapon>> unassignedWeapons;
  std::vector<ember::Ref<Weapon>> assignedWeapons;
  std::vector<ember::Ref<Weapon>> fullyLevelledprivateWeapons;
  int maxWeapons = 3;
  /// Anchor of the hero's health bar, kept unrotated while the hero turns.
  ember::Ref<ember::SceneObject> healthy;
  /// One sprite character per hero, in hero order; only the selected one is active.
  std::vector<ember::Ref<ember::SceneObject>> sp;
  int 选中的是第几个 = 0;
  glm::vec3 moveInput{0.0f};
  ember::Ref<ember::VariableJoystick> variableJoystick;
  /// One map object per map index; only the selected one is active.
  std::vector<ember::Ref<ember::SceneObject>> 地图;

  /// Half the side of the square arena, centred on the origin.
  static constexpr float kArenaHalfSize = ArenaBounds::kHalfSize;

  void Awake() override;
  void Start() override;
  void Update() override;

  void AddWeapon(int weaponNumber);
  void AddWeapon(Weapon& weaponToAdd);

  bool started() const { return 开始; }
  /// Its object is tagged "Player": the enemies hurt and the pickups go to that tag alone.
  std::optional<ember::FieldProblem> CheckPlaced() const;

  template <class V>
  void Reflect(V& v) {
    v("moveSpeed", moveSpeed, ember::AtLeast(0, 1000));
    v("pickupRange", pickupRange, ember::Above(0, 1000));
    v("unassignedWeapons", unassignedWeapons);
    v("assignedWeapons", assignedWeapons);
    v("fullyLevelledprivateWeapons", fullyLevelledprivateWeapons);
    v("maxWeapons", maxWeapons, ember::Between(1, 100));
    v("healthy", healthy);
    v("sp", sp);
    v("variableJoystick", variableJoystick);
    v("地图", 地图);
  }

 private:
  void PlayAnimation(const char* word);
  bool 开始 = false;
};
