// Stress mode: the hero carries every weapon at its last level, cannot die, and the drops lying
// anywhere are collected every thirty frames, so that the pools reach a steady size.

#include <gtest/gtest.h>

#include "app/StressMode.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "progression/CoinController.h"
#include "progression/CoinPickup.h"
#include "progression/ExpPickup.h"
#include "progression/ExperienceLevelController.h"
#include "support/Arena.h"
#include "weapons/Weapon.h"

namespace ember::test {
namespace {

TEST(StressModeTest, ArmsTheHeroAndCollectsFarDropsEveryThirtyFrames) {
  Arena arena;
  ASSERT_TRUE(app::EnterStressMode(1));  // call 1
  PlayerController& hero = *PlayerController::instance;
  EXPECT_TRUE(hero.unassignedWeapons.empty());
  for (const Ref<Weapon>& weapon : hero.assignedWeapons)
    EXPECT_EQ(weapon->weaponLevel, static_cast<int>(weapon->stats.size()) - 1) << weapon->object().name;

  // Far beyond the hero's reach, in the arena's corners.
  ExperienceLevelController::instance->SpawnExp({14, 14, 0}, 5);
  CoinController::instance->DropCoin({-14.5f, 14, 0}, 3);
  arena.Step();
  auto lyingAt = [](glm::vec2 at) {
    std::vector<Collider2D*> found;
    PhysicsWorld::Current()->OverlapCircle(at, 1, Layers::GetMask({"Pickup"}), found);
    return found;
  };
  ASSERT_EQ(lyingAt({14, 14}).size(), 1u);
  ASSERT_EQ(lyingAt({-14.3f, 14.1f}).size(), 1u);
  Ref<ExpPickup> gem = lyingAt({14, 14})[0]->GetComponent<ExpPickup>();
  Ref<CoinPickup> coin = lyingAt({-14.3f, 14.1f})[0]->GetComponent<CoinPickup>();
  ASSERT_TRUE(gem && coin);
  int coinsBefore = CoinController::instance->coinsCollected();

  for (int call = 2; call < 30; ++call) {
    app::StressStep();
    arena.Step();
  }
  EXPECT_TRUE(gem->object().activeSelf()) << "still lying after 29 calls";
  EXPECT_TRUE(coin);

  PlayerHealthController::instance->currentHealth = 1;
  app::StressStep();  // call 30
  EXPECT_FALSE(gem->object().activeSelf()) << "handed back to its pool";
  EXPECT_GE(CoinController::instance->coinsCollected(), coinsBefore + 3);
  EXPECT_GT(PlayerHealthController::instance->currentHealth, 1e8f) << "kept alive";
  EXPECT_FALSE(coin->object().activeInHierarchy()) << "handed back to its pool";
}

// A level-up that the collection itself causes must not leave the next frame frozen: every
// stress frame simulates the crowd.
TEST(StressModeTest, ALevelUpFromTheCollectionLeavesTheRunUnfrozen) {
  Arena arena;
  ASSERT_TRUE(app::EnterStressMode(1));  // call 1
  for (int call = 2; call < 30; ++call) {
    app::StressStep();
    arena.Step();
  }
  ExperienceLevelController::instance->SpawnExp({14, -14, 0}, 1000);
  app::StressStep();  // call 30 collects the gem: a level-up
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(arena.Object("Canvas/LevelUpPanel").activeSelf());
}

}
}
