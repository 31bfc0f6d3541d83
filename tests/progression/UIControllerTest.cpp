// The arena's screens as the player meets them: pausing over an open level-up choice.

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "progression/ExperienceLevelController.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

bool Within(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

/// What the canvases draw inside `panel` (its own backdrop aside), back to front: texts by
/// their words, other graphics by their object's name.
std::vector<std::string> DrawnInside(const SceneObject& panel) {
  std::vector<std::string> out;
  for (const UiDrawItem& item : CollectUiDrawList()) {
    const SceneObject& o = item.graphic->object();
    if (&o == &panel || !Within(o, panel)) continue;
    const auto* text = dynamic_cast<const Text*>(item.graphic);
    out.push_back(text ? text->text : "[" + o.name + "]");
  }
  return out;
}

void PressEscape(Arena& arena) {
  Keyboard::Press(Key::Escape);
  arena.Step();
  Keyboard::Release(Key::Escape);
  arena.Step();
}

TEST(UIControllerTest, PausingOverAnOpenLevelUpShowsThePauseScreenAlone) {
  Arena arena;
  arena.StopEnemies();
  UIController& ui = *UIController::instance;
  ExperienceLevelController::instance->GetExp(10);
  arena.Step();
  ASSERT_TRUE(ui.levelUpPanel->activeSelf());
  std::vector<std::string> choice = DrawnInside(*ui.levelUpPanel);
  ASSERT_GT(choice.size(), 10u) << "choices, stats and skip";

  Application::SetFocused(false);  // the player leaves the window
  arena.Step();
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  EXPECT_TRUE(ui.levelUpPanel->activeSelf()) << "the choice stays open";
  EXPECT_EQ(DrawnInside(*ui.levelUpPanel), std::vector<std::string>{}) << "nothing of it shows through";
  EXPECT_FALSE(DrawnInside(*ui.pauseScreen).empty());
  EXPECT_FALSE(UiDriver::ClickPath("Canvas/LevelUpPanel/Skip")) << "nor can it be pressed";
  Application::SetFocused(true);
  arena.Step(30);
  EXPECT_EQ(Time::timeScale, 0.0f);

  PressEscape(arena);
  EXPECT_FALSE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(DrawnInside(*ui.levelUpPanel), choice) << "back to the same choice";
  EXPECT_EQ(Time::timeScale, 0.0f) << "still choosing";
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/LevelUpPanel/Choices/Choice0")) << UiDriver::lastFailure();
  EXPECT_FALSE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);

  PressEscape(arena);  // a pause with no level-up open hides nothing of the closed panel
  PressEscape(arena);
  ExperienceLevelController::instance->GetExp(100);
  arena.Step();
  ASSERT_TRUE(ui.levelUpPanel->activeSelf());
  EXPECT_FALSE(DrawnInside(*ui.levelUpPanel).empty());
}

}
}
