// A picture of the arena with the level-up panel open, drawn offscreen: the choice buttons
// with their weapon texts and the four stat widgets. Writes the picture for people to look at
// when EMBER_SCREENSHOT_DIR is set.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/SdlBackend.h"
#include "platform/ui/Text.h"
#include "progression/ExperienceLevelController.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/PlayerStatUpgradeDisplay.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

TEST(LevelUpScreenshotTest, ThePanelShowsChoicesAndStatWidgets) {
  Arena arena;
  SdlBackend sdl;
  ASSERT_TRUE(sdl.Open({.mode = SdlMode::Offscreen})) << sdl.error();
  arena.engine().AddSystem(&sdl);
  ExperienceLevelController::instance->GetExp(10);
  arena.Step();
  UIController& ui = *UIController::instance;
  ASSERT_TRUE(ui.levelUpPanel->activeSelf());

  int carried = 0, locked = 0;
  for (auto& button : ui.levelUpButtons) {
    ASSERT_TRUE(button->object().activeSelf());
    carried += button->nameLevelText->text.find(" - 等级 ") != std::string::npos;
    locked += button->upgradeDescText->text.rfind("未解锁 ", 0) == 0;
  }
  EXPECT_EQ(carried + locked, 3);
  for (auto* w : {ui.moveSpeedUpgradeDisplay.get(), ui.healthUpgradeDisplay.get(),
                  ui.pickupRangeUpgradeDisplay.get(), ui.maxWeaponsUpgradeDisplay.get()})
    EXPECT_EQ(w->valueText->text.rfind("Value: ", 0), 0u);

  // The burst's ring, the darkening backdrop and the cards' slide are over in well under a second.
  arena.StepSeconds(0.8);
  SdlFrame frame;
  ASSERT_TRUE(sdl.ReadFrame(frame)) << sdl.error();
  // Ink of the texts where they stand: the three gold name lines, the four stat values, over an
  // arena dimmed behind the panel (the hero's health bar, a world canvas, stays below it).
  auto ink = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        Color c = frame.At(x, y);
        n += c.r > 0.7f && c.g > 0.5f ? 1 : 0;
      }
    return n;
  };
  for (int k = 0; k < 3; ++k) EXPECT_GT(ink(155, 212 + 115 * k, 300, 36), 150) << "name line " << k;
  for (int k = 0; k < 4; ++k) EXPECT_GT(ink(20 + 130 * k, 720, 110, 24), 60) << "stat widget " << k;
  EXPECT_EQ(ink(200, 560, 140, 80), 0) << "nothing bright on the dimmed arena";
  if (const char* dir = std::getenv("EMBER_SCREENSHOT_DIR")) {
    EXPECT_TRUE(sdl.Screenshot(std::string(dir) + "/levelup.png")) << sdl.error();
  }
  arena.engine().RemoveSystem(&sdl);
  sdl.Close();
}

}
}
