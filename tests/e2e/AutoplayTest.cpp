// A whole run played by the bot: it kills, levels up and collects, and the same seed plays the
// same run again; it gathers the first gems as a careful player does.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/Program.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

Json PlayRun(unsigned seed) {
  Json report = RunForReport(
      {"--headless", "--scene", "Main", "--seconds", "600", "--autoplay", "--seed", std::to_string(seed)});
  // The timings and memory differ between runs; everything else must not.
  for (const char* key : {"wallSeconds", "frameMs", "peakRssMB"}) report.erase(key);
  return report;
}

TEST(AutoplayTest, TheBotPlaysAWholeRunAndTheSeedDecidesIt) {
  Json first = PlayRun(1);
  EXPECT_GE(first["kills"].get<int>(), 100) << first.dump();
  EXPECT_GE(first["levelUps"].get<int>(), 3);
  EXPECT_EQ(first["soundsPlayed"].value("levelUp", 0), first["levelUps"].get<int>()) << "once per level-up";
  EXPECT_GT(first["soundsPlayed"].value("enemyHit", 0), 0);
  EXPECT_GT(first["coinsCollected"].get<int>(), 0);
  EXPECT_GE(first["peakEnemiesActive"].get<int>(), 20);
  EXPECT_TRUE(first["errors"].empty()) << first["errors"].dump();
  EXPECT_GE(first["weapons"].size(), 2u) << "a level-up choice gave the hero another weapon";

  // Every hit and kill is counted for the weapon that made it: the table adds up to the run.
  double damage = 0;
  int kills = 0;
  for (auto& [name, value] : first["damageByWeapon"].items()) damage += value.get<double>();
  for (auto& [name, value] : first["killsByWeapon"].items()) kills += value.get<int>();
  EXPECT_GE(first["damageByWeapon"].size(), 2u);
  EXPECT_NEAR(damage, first["damageDealt"].get<double>(), 1e-6 * damage);
  EXPECT_EQ(kills, first["kills"].get<int>());
  EXPECT_EQ(first["bestTime"].get<double>() > 0.0, first["deaths"].get<int>() > 0)
      << "a death keeps its time";

  EXPECT_EQ(PlayRun(1), first) << "the same seed gives the same run";
}

TEST(AutoplayTest, TheBotGathersTheFirstGemsAndLevelsUpWithinHalfAMinute) {
  // A player who stands still levels up at about 0:09; one who keeps away from the crowd but
  // takes the gems lying clear of it within 0:15 to 0:30. Seeds 1 to 9, judged by their median.
  std::vector<double> firsts;
  for (unsigned seed = 1; seed <= 9; ++seed) {
    Json report = RunForReport(
        {"--headless", "--scene", "Main", "--seconds", "60", "--autoplay", "--seed", std::to_string(seed)});
    firsts.push_back(report["firstLevelUpAt"].is_number() ? report["firstLevelUpAt"].get<double>() : 1e9);
  }
  std::sort(firsts.begin(), firsts.end());
  EXPECT_LE(firsts[4], 30.0) << "median of the first level-ups, seconds; the earliest " << firsts[0];
}

}
}
