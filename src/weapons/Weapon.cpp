/*
 * Holds what the weapon kinds share: moving up a level, passing the level's values to a damage
 * area, and the firing countdown. LevelUp applies no statistics itself; it raises a flag that the
 * kind picks up through TakeStatsUpdate.
 */
#include "weapons/Weapon.h"

#include <algorithm>

#include "arena/PlayerController.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "weapons/EnemyDamager.h"

using namespace ember;

EMBER_COMPONENT(Weapon, PlayerController);

void Weapon::LevelUp() {
  // With three entries last is 2: going from 0 to 1 ends at the second check, while going from 1
  // to 2 also moves the weapon between the hero's lists. An empty table gives -1, so nothing is
  // raised.
  int last = static_cast<int>(stats.size()) - 1;
  if (weaponLevel >= last) return;
  ++weaponLevel;
  statsUpdated = true;
  if (weaponLevel < last) return;
  PlayerController& hero = *PlayerController::instance;
  hero.fullyLevelledprivateWeapons.emplace_back(this);
  auto& assigned = hero.assignedWeapons;
  assigned.erase(std::remove(assigned.begin(), assigned.end(), Ref<Weapon>(this)), assigned.end());
}

float Weapon::HeroAttack() {
  return static_cast<float>(saveControl::instance().pm.攻击力);
}

void Weapon::ApplyLevelTo(EnemyDamager& area, bool withAttack) const {
  const WeaponStats& s = currentStats();
  area.Configure(s.damage + (withAttack ? HeroAttack() : 0.0f), s.duration, s.range);
  area.weapon = this;
}

// A counter at 0 fires on the next call, and a step longer than several intervals still fires
// once.
bool Weapon::TickCounter(float& counter, float interval, float dt) {
  counter -= dt;
  if (counter > 0.0f) return false;
  counter = interval;
  return true;
}

std::optional<ember::FieldProblem> Weapon::CheckFields() const {
  if (stats.empty()) return ember::FieldProblem{"stats", "a weapon has at least one level, found none"};
  // The cast turns a negative level into a huge index, so it is refused too.
  if (static_cast<std::size_t>(weaponLevel) >= stats.size())
    return ember::FieldProblem{"weaponLevel", "a level of the weapon's " + std::to_string(stats.size()) +
                                                  " (from 0), found " + std::to_string(weaponLevel)};
  return std::nullopt;
}

std::optional<ember::FieldProblem> Weapon::LevelWithoutSpeed(const char* what) const {
  for (std::size_t i = 0; i < stats.size(); ++i)
    if (stats[i].speed <= 0.0f)
      return ember::FieldProblem{"stats/" + std::to_string(i) + "/speed",
                                 std::string("this kind's speed is ") + what + ": above 0, found 0"};
  return std::nullopt;
}
