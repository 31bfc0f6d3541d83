#include "app/StressMode.h"

#include <vector>

#include "arena/EnemyShooter.h"
#include "arena/EnemySpawner.h"
#include "arena/GradedWaves.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "progression/CoinPickup.h"
#include "progression/ExpPickup.h"
#include "progression/HeartPickup.h"
#include "progression/UIController.h"
#include "weapons/Weapon.h"

using namespace ember;

namespace app {
namespace {

// The hero stands still in stress mode, so it would never reach most of the drops; lying gems,
// coins and hearts would pile up and their pools grow without end. Every half second the drops
// anywhere in the arena are collected as a walking player would, and the pools settle at a
// steady size.
constexpr int kFramesBetweenCollections = 30;
constexpr float kCollectionRadius = 1.0e4f;

struct Collector {
  int frame = 0;
  std::vector<Collider2D*> drops;  // reused

  void Step() {
    if (++frame % kFramesBetweenCollections != 0) return;
    PhysicsWorld* world = PhysicsWorld::Current();
    PlayerController* hero = PlayerController::instance.get();
    if (!world || !hero) return;
    glm::vec3 p = hero->transform().position();
    world->OverlapCircle({p.x, p.y}, kCollectionRadius, Layers::GetMask({"Pickup"}), drops);
    for (Collider2D* drop : drops) {
      if (auto* gem = drop->GetComponent<ExpPickup>())
        gem->Collect();
      else if (auto* coin = drop->GetComponent<CoinPickup>())
        coin->Collect();
      else if (auto* heart = drop->GetComponent<HeartPickup>())
        heart->Collect();
    }
  }
};
Collector collector;

}

bool EnterStressMode(int enemies) {
  auto* spawner = FindObjectOfType<EnemySpawner>();
  PlayerController* hero = PlayerController::instance.get();
  if (!spawner || !hero) return false;
  spawner->stressCount = enemies;
  // A tenth of the crowd: the first ranged kind of the run's extra waves.
  if (auto* extra = FindObjectOfType<GradedWaves>())
    for (const TimedWave& wave : extra->waves)
      if (wave.enemyToSpawn && wave.enemyToSpawn->GetComponent<EnemyShooter>()) {
        spawner->stressRanged = wave.enemyToSpawn;
        break;
      }
  while (!hero->unassignedWeapons.empty()) hero->AddWeapon(0);
  // Copies: LevelUp moves weapons between the hero's lists.
  std::vector<Ref<Weapon>> carried = hero->assignedWeapons;
  for (const Ref<Weapon>& weapon : carried)
    while (weapon && weapon->weaponLevel < static_cast<int>(weapon->stats.size()) - 1) weapon->LevelUp();
  collector.frame = 0;
  StressStep();
  return true;
}

void StressStep() {
  if (PlayerHealthController* health = PlayerHealthController::instance.get()) {
    health->currentHealth = 1e9f;
    health->maxHealth = 1e9f;
  }
  // Collect first: a level-up the collection causes is skipped in the same call, so the frame
  // that follows runs at full speed.
  collector.Step();
  UIController* ui = UIController::instance.get();
  if (ui && ui->levelUpPanel && ui->levelUpPanel->activeSelf()) ui->SkipLevelUp();
}

}
