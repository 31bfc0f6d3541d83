#include "weapons/Weapon.h"

#include <algorithm>

#include "arena/PlayerController.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "weapons/EnemyDamager.h"

using namespace ember;

EMBER_COMPONENT(Weapon, PlayerController);

void Weapon::LevelUp() {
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

std::optional<FieldProblem> Weapon::CheckFields() const {
  constexpr float kMost = 1e6f;
  for (std::size_t i = 0; i < stats.size(); ++i) {
    const WeaponStats& s = stats[i];
    const std::pair<const char*, float> positive[] = {{"damage", s.damage},
                                                     {"range", s.range},
                                                     {"timeBetweenAttacks", s.timeBetweenAttacks},
                                                     {"amount", s.amount},
                                                     {"duration", s.duration}};
    auto place = [&](const char* name) { return "stats/" + std::to_string(i) + "/" + name; };
    for (const auto& [name, value] : positive)
      if (!(value > 0.0f && value <= kMost))
        return FieldProblem{place(name), "expected a number above 0 and at most 1000000, found " +
                                             std::to_string(value)};
    if (!(s.speed >= 0.0f && s.speed <= kMost))
      return FieldProblem{place("speed"), "expected a number from 0 to 1000000, found " + std::to_string(s.speed)};
    if (s.amount > 100.0f)
      return FieldProblem{place("amount"), "expected at most 100, found " + std::to_string(s.amount)};
  }
  return std::nullopt;
}

bool Weapon::TickCounter(float& counter, float interval, float dt) {
  counter -= dt;
  if (counter > 0.0f) return false;
  counter = interval;
  return true;
}
