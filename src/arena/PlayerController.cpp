/*
 * Sets the hero up from the saved profile and the stat tables, then moves it by joystick each
 * frame. Start switches on the chosen character and map, hands out the first weapon and sets 开始,
 * without which Update does nothing. The chosen hero's index also picks the character that
 * PlayAnimation drives. Both AddWeapon overloads move a weapon from the unassigned list to the
 * assigned one and switch its object on.
 */
#include "arena/PlayerController.h"

#include <cmath>

#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Animation.h"
#include "progression/PlayerStatController.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(PlayerController, PlayerStatController);

namespace {
// Round to the nearest whole number, halves to the even neighbour (the default FP mode).
float RoundHalfEven(float v) {
  return std::nearbyint(v);
}

// The entry `index` of a per-hero or per-map list. A profile edited by hand may hold an index
// the scene has no entry for: that is logged and nothing is switched on, instead of a crash.
SceneObject* Entry(const std::vector<Ref<SceneObject>>& list, int index, const char* what) {
  if (index >= 0 && index < static_cast<int>(list.size()) && list[index]) return list[index].get();
  Log::Error(std::string("the arena has no ") + what + " " + std::to_string(index));
  return nullptr;
}
}

std::optional<FieldProblem> PlayerController::CheckPlaced() const {
  if (object().CompareTag("Player")) return std::nullopt;
  return FieldProblem{
      "", "the hero's object is tagged \"Player\", which the enemies hurt, found \"" + object().tag + "\""};
}

void PlayerController::Awake() {
  instance = this;
}

void PlayerController::Start() {
  const myPlayerModel& profile = saveControl::instance().pm;
  选中的是第几个 = profile.当前选中;
  Log::Debug("选中的是第几个" + std::to_string(选中的是第几个));

  if (SceneObject* character = Entry(sp, 选中的是第几个, "hero character")) character->SetActive(true);

  // Weapons already assigned in content win; otherwise the hero's index doubles as the index of
  // its starting weapon.
  if (assignedWeapons.empty()) AddWeapon(选中的是第几个);

  PlayerStatController& stats = *PlayerStatController::instance;
  // Each profile point is worth a tenth of a unit per second, rounded to hundredths: 3 points give
  // 30, so 0.3 is added to the table's first value.
  moveSpeed = stats.moveSpeed[0].value + RoundHalfEven(static_cast<float>(profile.移动速度) * 10.0f) / 100.0f;
  Log::Debug("moveSpeed " + std::to_string(moveSpeed));
  pickupRange = stats.pickupRange[0].value;
  maxWeapons = static_cast<int>(RoundHalfEven(stats.maxWeapons[0].value));

  开始 = true;

  if (SceneObject* map = Entry(地图, profile.当前地图, "map")) map->SetActive(true);
}

void PlayerController::Update() {
  if (!开始) return;

  moveInput = {variableJoystick ? variableJoystick->Horizontal() : 0.0f,
               variableJoystick ? variableJoystick->Vertical() : 0.0f, moveInput.z};
  float length = std::sqrt(moveInput.x * moveInput.x + moveInput.y * moveInput.y + moveInput.z * moveInput.z);
  // Scaled to length 1, so a half-tilted stick moves at full speed: (0.3, 0.4) has length 0.5 and
  // becomes (0.6, 0.8). The threshold avoids dividing by zero when the stick rests.
  moveInput = length > 1e-5f ? moveInput / length : glm::vec3(0.0f);

  Transform& t = transform();
  glm::vec3 p = t.position();
  float s = moveSpeed * Time::deltaTime;
  float x = p.x + moveInput.x * s;
  float y = p.y + moveInput.y * s;

  // The position the step would reach is tested, not the present one. If it lies outside, each
  // axis is clamped by itself, so a hero pushing diagonally into a wall still slides along it.
  if (y <= kArenaHalfSize && x >= -kArenaHalfSize && x <= kArenaHalfSize && y >= -kArenaHalfSize) {
    t.SetPosition(p + moveInput * s);
    float squared = moveInput.x * moveInput.x + moveInput.y * moveInput.y + moveInput.z * moveInput.z;
    // After the scaling above the squared length is about 1 or exactly 0, so this separates moving
    // from resting.
    if (squared < 9.99999944e-11f) {
      PlayAnimation("idle");
    } else {
      t.SetRotation(EulerDegrees({0.0f, moveInput.x < 0.0f ? 0.0f : 180.0f, 0.0f}));
      glm::quat q = t.rotation();
      if (healthy) healthy->transform().SetRotation(AngleAxis(q.y, {0.0f, 1.0f, 0.0f}));
      PlayAnimation("run");
    }
  } else {
    t.SetPosition({std::clamp(x, -kArenaHalfSize, kArenaHalfSize),
                   std::clamp(y, -kArenaHalfSize, kArenaHalfSize), p.z});
  }
}

void PlayerController::PlayAnimation(const char* word) {
  if (选中的是第几个 < 0 || 选中的是第几个 >= static_cast<int>(sp.size())) return;
  SceneObject* character = sp[选中的是第几个].get();
  if (!character) return;
  if (auto* kit = character->GetComponent<PixelCharacter>()) kit->Play(word);
}

void PlayerController::AddWeapon(int weaponNumber) {
  if (weaponNumber < 0 || weaponNumber >= static_cast<int>(unassignedWeapons.size())) return;
  // Copied out before the erase, which shifts later entries down; an index therefore names a
  // different weapon after each call.
  Ref<Weapon> weapon = unassignedWeapons[weaponNumber];
  assignedWeapons.push_back(weapon);
  weapon->object().SetActive(true);
  unassignedWeapons.erase(unassignedWeapons.begin() + weaponNumber);
}

void PlayerController::AddWeapon(Weapon& weaponToAdd) {
  weaponToAdd.object().SetActive(true);
  assignedWeapons.emplace_back(&weaponToAdd);
  // A weapon that was not in the unassigned list is still assigned; there is just nothing to
  // erase.
  auto it = std::find(unassignedWeapons.begin(), unassignedWeapons.end(), Ref<Weapon>(&weaponToAdd));
  if (it != unassignedWeapons.end()) unassignedWeapons.erase(it);
}
