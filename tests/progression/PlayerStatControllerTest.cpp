// Stat table extension at the start of a run.

#include <gtest/gtest.h>

#include "progression/PlayerStatController.h"

namespace {

TEST(PlayerStatControllerTest, ExtendsShortTablesByTheFirstStep) {
  struct Case {
    std::vector<PlayerStatValue> table;
    int levelCount;
    std::vector<PlayerStatValue> expected;
  };
  // The first step is repeated from the last row. In the second case it is +15 cost and +10 value,
  // so {40, 125} leads to {55, 135} and {70, 145}; the later, larger step of +25 and +15 plays no
  // part. A count of 4 ends with 5 rows, as row 0 is the starting value.
  const Case cases[] = {
      {{{0, 5.0f}, {10, 5.5f}}, 4, {{0, 5.0f}, {10, 5.5f}, {20, 6.0f}, {30, 6.5f}, {40, 7.0f}}},
      {{{0, 100}, {15, 110}, {40, 125}}, 4, {{0, 100}, {15, 110}, {40, 125}, {55, 135}, {70, 145}}},
      {{{0, 1}, {5, 2}, {5, 3}}, 1, {{0, 1}, {5, 2}, {5, 3}}},  // longer than the count: as authored
  };
  for (const Case& c : cases) {
    std::vector<PlayerStatValue> table = c.table;
    PlayerStatController::ExtendTable(table, c.levelCount);
    // Must hold before the loop, which indexes both tables by the same i.
    ASSERT_EQ(table.size(), c.expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].cost, c.expected[i].cost) << i;
      EXPECT_FLOAT_EQ(table[i].value, c.expected[i].value) << i;
    }
  }
}

TEST(PlayerStatControllerTest, ATableWithoutAFirstStepIsLeftAsItIs) {
  // An empty table and a single row: neither has two rows to take a step from.
  const std::vector<PlayerStatValue> cases[] = {{}, {{0, 5.0f}}};
  for (const auto& authored : cases) {
    std::vector<PlayerStatValue> table = authored;
    PlayerStatController::ExtendTable(table, 4);
    ASSERT_EQ(table.size(), authored.size());
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].value, authored[i].value);
  }
}

TEST(PlayerStatControllerTest, StartExtendsThreeTablesAndNeverTheWeaponSlots) {
  PlayerStatController c;
  c.moveSpeed = c.health = c.pickupRange = {{0, 1}, {2, 2}};
  c.maxWeapons = {{0, 3}};
  c.moveSpeedLevelCount = 3;
  c.healthLevelCount = 5;
  c.pickupRangeLevelCount = 0;
  c.Start();
  // Each size is the level count plus one: 3 gives 4 and 5 gives 6. A count of 0 keeps the two
  // authored rows.
  EXPECT_EQ(c.moveSpeed.size(), 4u);
  EXPECT_EQ(c.health.size(), 6u);
  EXPECT_EQ(c.pickupRange.size(), 2u);
  EXPECT_EQ(c.maxWeapons.size(), 1u);
}

}
