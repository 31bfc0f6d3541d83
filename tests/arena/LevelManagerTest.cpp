// The run's clock, pause and level-up freezes, the end sequence and the texts it writes.

#include <gtest/gtest.h>

#include "arena/LevelManager.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

// Checks the run's clock, first as text and then in a running arena. The formatters are called
// directly; the tests below drive the pause, the level-up panel, focus, restart and death, and
// read what these do to Time::timeScale, the clock and the screens. The scale is shared by the
// pause and the level-up panel, so closing one must respect the other.
TEST(LevelManagerTest, TimeTextsUseWholeMinutesAndTwoDigitSeconds) {
  struct Case {
    float t;
    const char* hud;
    const char* end;
  };
  // Fractions are cut, not rounded: 59.9 stays at 0:59. Minutes do not roll over into hours, so
  // 3600 reads 60:00.
  for (const Case& c :
       {Case{59.9f, "时间: 0:59", "0 分 59 秒"}, Case{600, "时间: 10:00", "10 分 00 秒"},
        Case{75.4f, "时间: 1:15", "1 分 15 秒"}, Case{5, "时间: 0:05", "0 分 05 秒"},
        Case{3599.9f, "时间: 59:59", "59 分 59 秒"}, Case{3600, "时间: 60:00", "60 分 00 秒"}}) {
    EXPECT_EQ(UIController::TimerText(c.t), c.hud);
    EXPECT_EQ(LevelManager::EndTimeText(c.t), c.end);
  }
}

class RunFlowTest : public ::testing::Test {
 protected:
  // With the enemies stopped, the hero's health and the panels change through the tests' own
  // calls, not through a fight.
  RunFlowTest() { arena.StopEnemies(); }
  Arena arena;
  // Members are initialised in the order they are declared, so `arena` has to stay above these
  // references: building it is what sets the instances. They do not survive a restart of the
  // scene.
  LevelManager& level = *LevelManager::instance;
  UIController& ui = *UIController::instance;
  // The frame between press and release is the one that sees the key go down. The release lets a
  // second call count as a new press.
  void PressEscape() {
    Keyboard::Press(Key::Escape);
    arena.Step();
    Keyboard::Release(Key::Escape);
  }
};

TEST_F(RunFlowTest, ClockCountsOnlyRunningTime) {
  // The arena has already run one frame when the test begins, so 59 more make 60 frames of 1/60 s,
  // which is one second.
  arena.Step(59);
  EXPECT_NEAR(level.timer(), 1.0f, 1e-4f);
  EXPECT_EQ(ui.timeText->text, UIController::TimerText(level.timer()));

  PressEscape();
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);
  double paused = level.timer();
  arena.Step(120);
  EXPECT_EQ(level.timer(), paused) << "paused time is not counted";
  PressEscape();
  EXPECT_FALSE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);

  ui.levelUpPanel->SetActive(true);
  // Showing the panel directly does not go through a level-up, so the test freezes the time
  // itself.
  Time::timeScale = 0;
  arena.Step(60);
  EXPECT_EQ(level.timer(), paused) << "choosing an upgrade is not counted";
}

TEST_F(RunFlowTest, HalfAnHourOfFramesReadsHalfAnHour) {
  // 108 000 frames of 1/60 s: a single-precision sum drifts by about two seconds.
  const double start = level.timer();
  // Update is called without the engine, so nothing else sets the frame time; 108000 / 60 gives
  // 1800 seconds.
  Time::deltaTime = 1.0f / 60.0f;
  for (int frame = 0; frame < 108000; ++frame) level.Update();
  EXPECT_NEAR(level.timer() - start, 1800.0, 1e-3);
  EXPECT_EQ(ui.timeText->text, "时间: 30:00");
}

// The second Escape closes the pause screen while the level-up panel is still open, so the scale
// has to stay at 0; skipping the upgrade is what sets it back to 1.
TEST_F(RunFlowTest, UnpausingDuringALevelUpStaysFrozen) {
  ui.levelUpPanel->SetActive(true);
  Time::timeScale = 0;
  PressEscape();
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  PressEscape();
  EXPECT_FALSE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);
  arena.StepSeconds(0.5);  // the panel's buttons come back from the pause ignoring presses a moment
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/LevelUpPanel/Skip")) << UiDriver::lastFailure();
  EXPECT_FALSE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(RunFlowTest, LosingTheWindowsFocusPausesAndNeverUnpauses) {
  Application::SetFocused(false);
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);
  Application::SetFocused(true);
  // If losing the focus toggled the pause instead of setting it, this second loss would close the
  // screen.
  Application::SetFocused(false);
  EXPECT_TRUE(ui.pauseScreen->activeSelf()) << "a second loss keeps it paused";
  Application::SetFocused(true);
}

TEST_F(RunFlowTest, RestartFromAPausedRunRunsAtNormalSpeed) {
  // A Ref tests false once its object is destroyed, which a plain pointer could not tell. After
  // the restart `level` and `ui` refer to destroyed components, so the rest of the test goes
  // through the instance.
  Ref<LevelManager> old = &level;
  PressEscape();
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/PauseScreen/Restart"));
  arena.Step();
  EXPECT_FALSE(old) << "a fresh run with fresh components";
  ASSERT_TRUE(LevelManager::instance);
  EXPECT_EQ(Time::timeScale, 1.0f);
  // 30 frames are half a second. The tolerance of 0.02 is just over one frame (0.0167), so it does
  // not matter whether the new scene's first frame is counted.
  arena.Step(30);
  EXPECT_NEAR(LevelManager::instance->timer(), 0.5f, 0.02f);
}

TEST_F(RunFlowTest, EndScreenFollowsDeathAfterTheDelay) {
  arena.Step(59 * 60 + 53);  // 59.9 s
  PlayerHealthController::instance->TakeDamage(1000);
  EXPECT_FALSE(PlayerHealthController::instance->object().activeSelf());
  double atDeath = level.timer();
  // The delay is one second: 59 frames make 0.983 s and must not show the screen, the 60th
  // completes it.
  arena.Step(59);
  EXPECT_FALSE(ui.levelEndScreen->activeSelf()) << "not before waitToShowEndScreen";
  arena.Step(1);
  EXPECT_TRUE(ui.levelEndScreen->activeSelf());
  EXPECT_EQ(ui.endTimeText->text, "0 分 59 秒");
  EXPECT_EQ(level.timer(), atDeath) << "the clock stops at death";
  EXPECT_EQ(Time::timeScale, 1.0f) << "the scene keeps running behind the end screen";

  PlayerHealthController::instance->血量复原();
  EXPECT_FALSE(ui.levelEndScreen->activeSelf());
  arena.Step(60);
  EXPECT_NEAR(level.timer(), atDeath + 1.0f, 1e-3f) << "the clock continues from the death";
}

}
}
