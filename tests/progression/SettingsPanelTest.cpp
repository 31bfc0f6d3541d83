// The settings panel over the pause screen: changed by pointer and by keyboard, in force at
// once, and read back from the preferences file when the game starts again.

#include <gtest/gtest.h>

#include "platform/audio/AudioOutput.h"
#include "platform/input/Input.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "progression/GameSettings.h"
#include "progression/SettingsPanel.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

void Tap(Arena& arena, Key key) {
  Keyboard::Press(key);
  arena.Step();
  Keyboard::Release(key);
  arena.Step();
}

constexpr const char* kPanel = "Canvas/PauseScreen/设置";

TEST(SettingsPanelTest, ChangesHoldAtOnceAndSurviveARestart) {
  Arena arena;
  arena.StopEnemies();
  UIController& ui = *UIController::instance;
  EXPECT_EQ(GameSettings::Current(), GameSettings{}) << "a first start has the defaults";

  Tap(arena, Key::Escape);
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/PauseScreen/Settings")) << UiDriver::lastFailure();
  arena.Step();
  ASSERT_TRUE(ui.settingsOpen());
  SettingsPanel& panel = *arena.Object(kPanel).GetComponent<SettingsPanel>();

  // By pointer: effects two steps down, tidy numbers on.
  ASSERT_TRUE(UiDriver::ClickPath(std::string(kPanel) + "/音效/减")) << UiDriver::lastFailure();
  ASSERT_TRUE(UiDriver::ClickPath(std::string(kPanel) + "/音效/减")) << UiDriver::lastFailure();
  ASSERT_TRUE(UiDriver::ClickPath(std::string(kPanel) + "/合并数字")) << UiDriver::lastFailure();
  // By keyboard: down to the shake row and flip it; right on music stops at full.
  Tap(arena, Key::Down);
  Tap(arena, Key::Down);
  EXPECT_EQ(panel.selectedRow(), SettingsPanel::Shake);
  Tap(arena, Key::Enter);
  Tap(arena, Key::Up);
  Tap(arena, Key::Up);
  for (int i = 0; i < 5; ++i) Tap(arena, Key::Right);

  GameSettings expected;
  expected.effectsVolume = 80;
  expected.tidyDamageNumbers = true;
  expected.screenShake = false;
  expected.musicVolume = 100;
  EXPECT_EQ(GameSettings::Current(), expected);
  EXPECT_FLOAT_EQ(AudioOutput::Current().busVolume(AudioBus::Effects), 0.8f) << "in force at once";
  EXPECT_FALSE(GameSettings::Current().shakeOn());
  EXPECT_EQ(arena.Object(std::string(kPanel) + "/音效/值").GetComponent<Text>()->text, "80");

  // Escape closes the panel and leaves the run paused under it.
  Tap(arena, Key::Escape);
  EXPECT_FALSE(ui.settingsOpen());
  EXPECT_TRUE(ui.pauseScreen->activeSelf());

  // A start elsewhere sees the defaults; a start with this data directory sees the changes.
  const std::filesystem::path home = DataDirectory();
  {
    TempDir elsewhere;
    SetDataDirectory(elsewhere.path());
    GameSettings::Load();
    EXPECT_EQ(GameSettings::Current(), GameSettings{});
    EXPECT_FLOAT_EQ(AudioOutput::Current().busVolume(AudioBus::Effects), 1.0f);
  }
  SetDataDirectory(home);
  arena.runtime().StartScene("Main");
  arena.Step();
  EXPECT_EQ(GameSettings::Current(), expected);
  EXPECT_FLOAT_EQ(AudioOutput::Current().busVolume(AudioBus::Effects), 0.8f);
}

TEST(SettingsPanelTest, OutOfRangeStoredValuesReadAsDefaults) {
  Arena arena;
  Prefs::SetInt("settings.effectsVolume", 250);
  Prefs::SetInt("settings.screenShake", 7);
  Prefs::SetInt("settings.musicVolume", 30);
  GameSettings::Load();
  GameSettings expected;
  expected.musicVolume = 30;
  EXPECT_EQ(GameSettings::Current(), expected);
}

}
}
