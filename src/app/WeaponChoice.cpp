/*
 * Narrows the hero's weapons to a chosen set in two passes. The first only reads: it looks up each
 * name, checks the level and collects pointers, so an error can return with the hero untouched.
 * The second switches off the rest, empties both lists and adds the chosen weapons back one by
 * one.
 */
#include "app/WeaponChoice.h"

#include <algorithm>

#include "arena/PlayerController.h"
#include "weapons/Weapon.h"

using namespace ember;

namespace app {

bool CarryOnly(const std::vector<std::string>& names, int level, std::string& error) {
  PlayerController* hero = PlayerController::instance.get();
  if (!hero) {
    error = "--weapon needs the arena scene (Main)";
    return false;
  }
  std::vector<Ref<Weapon>> all = hero->assignedWeapons;
  all.insert(all.end(), hero->unassignedWeapons.begin(), hero->unassignedWeapons.end());
  auto named = [&](const std::string& name) {
    return std::find_if(all.begin(), all.end(),
                        [&](const Ref<Weapon>& w) { return w && w->object().name == name; });
  };

  std::vector<Weapon*> chosen;
  for (const std::string& name : names) {
    auto it = named(name);
    if (it == all.end()) {
      error = "--weapon: no weapon named \"" + name + "\" (the weapons:";
      for (const Ref<Weapon>& w : all) error += " " + w->object().name;
      error += ")";
      return false;
    }
    // Levels count from 0, so a weapon with 5 stats entries has 4 as its last and level 5 is
    // refused.
    int last = static_cast<int>((*it)->stats.size()) - 1;
    if (level > last) {
      error = "--weapon-level: " + name + " has levels 0 to " + std::to_string(last);
      return false;
    }
    // A name given twice is kept once; otherwise its level-ups would be applied twice.
    if (std::find(chosen.begin(), chosen.end(), it->get()) == chosen.end()) chosen.push_back(it->get());
  }

  // The weapons not chosen leave both lists: they are neither carried nor offered.
  for (const Ref<Weapon>& w : hero->assignedWeapons)
    if (std::find(chosen.begin(), chosen.end(), w.get()) == chosen.end()) w->object().SetActive(false);
  hero->assignedWeapons.clear();
  hero->unassignedWeapons.clear();
  for (Weapon* weapon : chosen) {
    hero->AddWeapon(*weapon);
    for (int i = 0; i < level; ++i) weapon->LevelUp();
  }
  return true;
}

}
