#include "app/StressMode.h"

#include "arena/EnemySpawner.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Engine.h"
#include "progression/UIController.h"
#include "weapons/Weapon.h"

using namespace ember;

namespace app {

bool EnterStressMode(int enemies) {
  auto* spawner = FindObjectOfType<EnemySpawner>();
  PlayerController* hero = PlayerController::instance.get();
  if (!spawner || !hero) return false;
  spawner->stressCount = enemies;
  while (!hero->unassignedWeapons.empty()) hero->AddWeapon(0);
  // Copies: LevelUp moves weapons between the hero's lists.
  std::vector<Ref<Weapon>> carried = hero->assignedWeapons;
  for (const Ref<Weapon>& weapon : carried)
    while (weapon && weapon->weaponLevel < static_cast<int>(weapon->stats.size()) - 1) weapon->LevelUp();
  StressStep();
  return true;
}

void StressStep() {
  if (PlayerHealthController* health = PlayerHealthController::instance.get()) {
    health->currentHealth = 1e9f;
    health->maxHealth = 1e9f;
  }
  UIController* ui = UIController::instance.get();
  if (ui && ui->levelUpPanel && ui->levelUpPanel->activeSelf()) ui->SkipLevelUp();
}

}
