// Stress mode from the command line: the crowd is kept at its size around an immortal hero
// carrying every weapon, and the drops are collected, so the number of objects stays put.

#include <gtest/gtest.h>

#include "support/Program.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

Json Stress(int enemies, int seconds) {
  return RunForReport({"--headless", "--scene", "Main", "--stress", std::to_string(enemies), "--seconds",
                       std::to_string(seconds)});
}

TEST(StressTest, TheCrowdStaysAtItsSizeAndTheObjectsStopGrowing) {
  Json early = Stress(400, 10);
  Json late = Stress(400, 20);
  for (const Json& report : {early, late}) {
    EXPECT_EQ(report["enemiesActive"], 400) << report.dump();
    EXPECT_EQ(report["rangedActive"], 40) << "a tenth of the crowd shoots";
    EXPECT_TRUE(report["hero"]["alive"].get<bool>());
    EXPECT_EQ(report["weapons"].size(), 7u) << "every weapon";
    EXPECT_TRUE(report["errors"].empty()) << report["errors"].dump();
    // No frame is frozen by a level-up: the run clock counts every simulated second.
    EXPECT_NEAR(report["runTimer"].get<double>(), report["simulatedSeconds"].get<double>(), 0.02);
  }
  EXPECT_GT(late["kills"].get<int>(), early["kills"].get<int>() + 100);
  EXPECT_GT(late["coinsCollected"].get<int>(), early["coinsCollected"].get<int>()) << "drops are collected";
  // Hundreds of kills later the pools hold what the busiest moment needed, no more (gems left
  // lying would add a few a second).
  EXPECT_LE(late["objects"].get<int>(), early["objects"].get<int>() + 20);
}

// Seven weapons in a crowd: contacts and queries come in an order that the seed decides, not the
// memory layout, so the same seed gives the same run.
TEST(StressTest, TheSameSeedGivesTheSameRunWithEveryWeapon) {
  auto run = [] {
    Json report = Stress(300, 6);
    for (const char* key : {"wallSeconds", "frameMs", "peakRssMB"}) report.erase(key);
    return report;
  };
  Json first = run();
  EXPECT_EQ(first["weapons"].size(), 7u);
  EXPECT_EQ(run(), first);
}

}
}
