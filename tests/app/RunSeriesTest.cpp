// The run report's pace: one sample per whole minute of the run clock, and the time of the
// first level-up.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/RunReport.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Time.h"
#include "progression/ExperienceLevelController.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

TEST(RunSeriesTest, OneSamplePerMinuteOfTheRunClockWithTheStateAtItsEnd) {
  app::RuntimeOptions options;
  options.fixedDeltaTime = 0.1f;
  Arena arena({}, options);
  arena.StopEnemies();
  app::RunSeries series;
  auto play = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      arena.Step();
      series.Sample();
    }
  };
  auto& xp = *ExperienceLevelController::instance;
  auto& health = *PlayerHealthController::instance;

  play(20);
  xp.GetExp(10);  // the first level-up, 20 s into the run; the panel stops the clock
  play(30);
  EXPECT_TRUE(series.samples().empty());
  UIController::instance->SkipLevelUp();
  play(45);  // 65 s of run time
  health.TakeDamage(25);
  xp.currentLevel = 4;
  play(60);  // 125 s: two whole minutes
  ASSERT_EQ(series.samples().size(), 2u);
  EXPECT_EQ(series.samples()[0].minute, 1);
  EXPECT_EQ(series.samples()[0].level, 2);
  EXPECT_FLOAT_EQ(series.samples()[0].heroHealth, 100);
  EXPECT_EQ(series.samples()[1].minute, 2);
  EXPECT_EQ(series.samples()[1].level, 4);
  EXPECT_FLOAT_EQ(series.samples()[1].heroHealth, 75);

  // The hero dies: the clock stops and so do the samples.
  health.TakeDamage(1000);
  play(120);
  EXPECT_EQ(series.samples().size(), 2u);

  app::ReportInputs inputs;
  inputs.series = &series;
  auto report = nlohmann::json::parse(app::BuildRunReport(inputs));
  EXPECT_NEAR(report["firstLevelUpAt"].get<double>(), 20.0, 0.11);
  ASSERT_EQ(report["series"].size(), 2u);
  EXPECT_EQ(report["series"][1]["level"], 4);
  EXPECT_EQ(report["series"][1]["kills"], series.samples()[1].kills);
  EXPECT_EQ(report["series"][1]["enemiesAlive"], 0);
  EXPECT_EQ(report["series"][1]["heroHealth"], 75.0);
}

}
}
