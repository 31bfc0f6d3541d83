// A running fight hits enemies every frame, many of them for the first time since their pool
// made them: once the pools have grown to what the fight needs, a hit must not allocate.
// Counts every allocation through operator new of this test program.

#include <gtest/gtest.h>

#include <vector>

#include "app/StressMode.h"
#include "arena/EnemyArena.h"
#include "progression/CoinController.h"
#include "support/CountedAllocations.h"

namespace ember::test {
namespace {

TEST(FightAllocation, AFirstHitOnAPooledEnemyDoesNotAllocate) {
  EnemyArena arena;
  std::vector<EnemyController*> crowd;
  for (int i = 0; i < 24; ++i)
    crowd.push_back(
        &arena.TakeDummy({3.0f + static_cast<float>(i % 6), 3.0f + static_cast<float>(i / 6), 0}));
  arena.Step();
  // The first half is hit first, so that the damage numbers' pool has grown for the second.
  auto hit = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) crowd[i]->TakeDamage(1);
  };
  hit(0, crowd.size() / 2);
  arena.StepSeconds(2.0);
  long before = allocations;
  hit(crowd.size() / 2, crowd.size());
  EXPECT_EQ(allocations - before, 0);
  for (EnemyController* e : crowd) {
    EXPECT_EQ(e->health, 99.0f);
    PoolResourceManager::Instance().ReturnObjectToPool(e->object(), true);
  }
}

// The whole arena in its steady state: a crowd that the hero's weapons keep killing, gems,
// coins and hearts dropped at every death and collected (by the hero's touch and by stress
// mode's sweep), the HUD counting them. Once the pools have grown to what that needs, a frame
// must not allocate.
TEST(FightAllocation, TheArenaInItsSteadyStateDoesNotAllocate) {
  Arena arena;
  ASSERT_TRUE(app::EnterStressMode(150));
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      app::StressStep();
      arena.Step();
    }
  };
  frames(1800);
  long long kills = EnemyController::kills();
  int coins = CoinController::instance->coinsCollected();
  long before = allocations;
  frames(600);
  EXPECT_EQ(allocations - before, 0);
  EXPECT_GT(EnemyController::kills(), kills + 20) << "enemies died while measured";
  EXPECT_GT(CoinController::instance->coinsCollected(), coins) << "coins were collected while measured";
}

}
}
