// The end screen's summary: the weapon table and the best time kept in the preferences.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "arena/EnemyController.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/EndScreenWeaponRow.h"
#include "progression/UIController.h"
#include "support/Arena.h"
#include "weapons/DamageLedger.h"
#include "weapons/Weapon.h"

namespace ember::test {
namespace {

TEST(EndScreenTest, ListsEachWeaponsDamageAndTheRowsAddUpToTheRun) {
  Arena arena;
  UIController& ui = *UIController::instance;
  PlayerController& hero = *PlayerController::instance;
  PlayerHealthController& health = *PlayerHealthController::instance;
  // Every weapon at once, on a hero that lasts, so that each kind's hits are counted.
  hero.maxWeapons = 10;
  while (!hero.unassignedWeapons.empty()) hero.AddWeapon(*hero.unassignedWeapons.front());
  health.maxHealth = health.currentHealth = 1e9f;
  long long killsBefore = EnemyController::kills();
  arena.StepSeconds(40);
  ASSERT_FALSE(ui.levelEndScreen->activeSelf());
  health.TakeDamage(2e9f);
  // Read in the frame the screen appears: fireballs already in the arena live out their time
  // after the hero has gone, and a later hit of theirs is not on the screen.
  ASSERT_TRUE(arena.StepUntil([&] { return ui.levelEndScreen->activeSelf(); }));

  const std::vector<DamageLedger::Row>& ledger = DamageLedger::rows();
  EXPECT_GE(ledger.size(), 5u) << "most kinds hit something in 40 s";
  EXPECT_EQ(DamageLedger::totalKills(), EnemyController::kills() - killsBefore);
  double damage = 0;
  int kills = 0;
  std::size_t shown = 0;
  double previous = INFINITY;
  const std::vector<DamageLedger::Row> sorted = DamageLedger::RowsByDamage();
  for (const Ref<EndScreenWeaponRow>& row : ui.endWeaponRows) {
    if (!row->object().activeSelf()) continue;
    ASSERT_LT(shown, ledger.size());
    const DamageLedger::Row& r = sorted[shown++];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(row->nameText->text, r.name);
    EXPECT_LE(r.damage, previous) << "longest bar first";
    EXPECT_FLOAT_EQ(row->bar->fillAmount(), static_cast<float>(r.damage / sorted[0].damage));
    EXPECT_EQ(row->valueText->text, fmt::format("{:.0f} 伤害 · {} 击杀", std::round(r.damage), r.kills));
    previous = r.damage;
    damage += r.damage;
    kills += r.kills;
  }
  EXPECT_EQ(shown, ledger.size()) << "a row per weapon that hit, the rest hidden";
  EXPECT_NEAR(damage, DamageLedger::totalDamage(), 1e-6 * damage) << "a hit went uncounted";
  EXPECT_EQ(kills, DamageLedger::totalKills());
  EXPECT_NE(ui.endStatsText->text.find(fmt::format("击杀 {}", kills)), std::string::npos)
      << ui.endStatsText->text;
}

TEST(EndScreenTest, TheBestTimeIsKeptWhenARunIsShorter) {
  struct Case {
    const char* name;
    int storedMs;  // -1: no best yet
    double run;
    int expectedMs;
    const char* text;
  };
  const Case cases[] = {
      {"shorter run", 100'000, 50.0, 100'000, "最佳: 1:40"},
      {"equal run", 100'000, 100.0, 100'000, "最佳: 1:40"},
      {"longer run", 100'000, 130.75, 130'750, "新纪录! 最佳: 2:10"},
      {"first run", -1, 12.5, 12'500, "新纪录! 最佳: 0:12"},
  };
  Arena arena;
  UIController& ui = *UIController::instance;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.storedMs < 0)
      Prefs::DeleteKey(UIController::kBestTimeKey);
    else
      Prefs::SetInt(UIController::kBestTimeKey, c.storedMs);
    ui.ShowRunSummary(c.run);
    EXPECT_EQ(Prefs::GetInt(UIController::kBestTimeKey, -1), c.expectedMs);
    EXPECT_EQ(ui.endRecordText->text, c.text);
  }
}

}
}
