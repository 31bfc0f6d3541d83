// A seeded run into the late waves with an immortal hero: ranged enemies and elites have come
// and been killed, and the first boss enters at ten minutes, not before.

#include <gtest/gtest.h>

#include "support/Program.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

Json SeededRun(int seconds) {
  return RunForReport({"--headless", "--scene", "Main", "--seconds", std::to_string(seconds), "--dt", "0.05",
                       "--autoplay", "--immortal", "--seed", "1"});
}

TEST(LateWavesTest, RangedKillsComeBeforeTheBossWhoEntersAtTenMinutes) {
  Json before = SeededRun(598);
  EXPECT_EQ(before["bossesMet"], 0) << "not before 10:00";
  // The run clock stands still while a level-up is open: 640 s of play pass 10:00 on it.
  Json after = SeededRun(640);
  ASSERT_GE(after["runTimer"].get<double>(), 600.0);
  EXPECT_EQ(after["bossesMet"], 1) << after.dump();
  for (const Json& report : {before, after}) {
    EXPECT_TRUE(report["immortal"].get<bool>());
    EXPECT_EQ(report["deaths"], 0);
    EXPECT_EQ(report["hero"]["health"], report["hero"]["maxHealth"]) << "no damage reached the hero";
    EXPECT_TRUE(report["errors"].empty()) << report["errors"].dump();
  }
  const Json& kinds = after["killsByKind"];
  ASSERT_TRUE(kinds.is_object());
  EXPECT_GT(kinds.value("Archer", 0), 0) << kinds.dump();
  EXPECT_GT(kinds.value("Shaman", 0), 0) << kinds.dump();
  long long sum = 0;
  for (const auto& [kind, count] : kinds.items()) sum += count.get<long long>();
  EXPECT_EQ(sum, after["kills"].get<long long>());
}

}
}
