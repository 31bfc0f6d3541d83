// Playing without a pointer: a gamepad steers the hero as the keys do, Start pauses, and the
// panels' buttons are reached and pressed with the d-pad, the stick or the keys.

#include <gtest/gtest.h>

#include "arena/PlayerController.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "progression/ExperienceLevelController.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/UIController.h"
#include "platform/ui/UiDriver.h"
#include "support/Arena.h"
#include "weapons/Weapon.h"

namespace ember::test {
namespace {

/// Gives the experience the current level still needs: the panel opens.
void LevelUpNow() {
  ExperienceLevelController& xp = *ExperienceLevelController::instance;
  xp.GetExp(xp.currentLevel * 10 - xp.currentExperience);
}

class PanelNavigationTest : public ::testing::Test {
 protected:
  PanelNavigationTest() {
    arena.StopEnemies();
    Gamepad::SetConnected(true);
  }
  /// A press held for one frame, and the frame after it (a panel that the press opened gives
  /// the focus in the next frame's input step).
  void Tap(GamepadButton b) {
    Gamepad::Press(b);
    arena.Step();
    Gamepad::Release(b);
    arena.Step();
  }
  void Tap(Key k) {
    Keyboard::Press(k);
    arena.Step();
    Keyboard::Release(k);
    arena.Step();
  }
  SceneObject* Focused() {
    Button* b = UiNavigator::focused();
    return b ? &b->object() : nullptr;
  }
  Arena arena;
  UIController& ui = *UIController::instance;
  PlayerController& hero = *PlayerController::instance;
};

TEST_F(PanelNavigationTest, TheLeftStickMovesTheHeroAndStartPauses) {
  glm::vec3 start = hero.transform().position();
  Gamepad::SetLeftStick({0.1f, 0.1f});  // resting off centre: the dead zone
  arena.StepSeconds(0.5);
  EXPECT_EQ(hero.transform().position(), start);

  Gamepad::SetLeftStick({1.0f, 0.0f});
  arena.StepSeconds(0.5);
  glm::vec3 moved = hero.transform().position();
  EXPECT_NEAR(moved.x - start.x, 0.5f * hero.moveSpeed, 0.1f * hero.moveSpeed);
  EXPECT_NEAR(moved.y, start.y, 1e-3f);
  EXPECT_EQ(Focused(), nullptr) << "during play the stick is the hero's, not the buttons'";

  Gamepad::SetLeftStick({0.0f, 0.0f});
  Tap(GamepadButton::Start);
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Focused(), &arena.Object("Canvas/PauseScreen/Resume")) << "the first button takes the focus";
  Tap(GamepadButton::Start);
  EXPECT_FALSE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);

  Gamepad::SetConnected(false);  // unplugged mid-push: the hero stops
  Gamepad::SetLeftStick({1.0f, 0.0f});
  arena.Step();
  glm::vec3 before = hero.transform().position();
  arena.StepSeconds(0.2);
  EXPECT_EQ(hero.transform().position(), before);
}

TEST_F(PanelNavigationTest, AGamepadPicksALevelUpCard) {
  LevelUpNow();
  arena.Step();
  ASSERT_TRUE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Focused(), &ui.levelUpButtons[0]->object());

  // Down the column of cards with the d-pad, then back up with the stick.
  Tap(GamepadButton::Down);
  EXPECT_EQ(Focused(), &ui.levelUpButtons[1]->object());
  Gamepad::SetLeftStick({0.0f, 1.0f});
  arena.Step();
  EXPECT_EQ(Focused(), &ui.levelUpButtons[0]->object());
  arena.Step(5);
  EXPECT_EQ(Focused(), &ui.levelUpButtons[0]->object()) << "a held stick waits before it repeats";
  Gamepad::SetLeftStick({0.0f, 0.0f});
  Tap(GamepadButton::Down);
  ASSERT_EQ(Focused(), &ui.levelUpButtons[1]->object());

  Weapon* offered = ui.levelUpButtons[1]->assignedWeapon();
  ASSERT_NE(offered, nullptr);
  int level = offered->weaponLevel;
  bool carried = offered->object().activeSelf();
  arena.StepSeconds(0.5);  // past the moment in which the panel ignores presses
  Tap(GamepadButton::South);
  EXPECT_FALSE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);
  if (carried)
    EXPECT_EQ(offered->weaponLevel, level + 1);
  else
    EXPECT_TRUE(offered->object().activeSelf()) << "the focused card's weapon was taken";
  EXPECT_EQ(Focused(), nullptr) << "the focus goes with the panel";
}

TEST_F(PanelNavigationTest, TheKeysNavigateOnlyWhileAPanelIsOpen) {
  Gamepad::SetConnected(false);
  glm::vec3 start = hero.transform().position();
  Keyboard::Press(Key::Down);
  arena.StepSeconds(0.3);
  Keyboard::Release(Key::Down);
  EXPECT_LT(hero.transform().position().y, start.y) << "the arrows steer during play";
  EXPECT_EQ(Focused(), nullptr);

  Tap(Key::Escape);
  ASSERT_EQ(Focused(), &arena.Object("Canvas/PauseScreen/Resume"));
  Tap(Key::Down);
  EXPECT_EQ(Focused(), &arena.Object("Canvas/PauseScreen/Settings"));
  Tap(Key::W);
  EXPECT_EQ(Focused(), &arena.Object("Canvas/PauseScreen/Resume"));
  Tap(Key::Up);
  EXPECT_EQ(Focused(), &arena.Object("Canvas/PauseScreen/Resume")) << "nothing above: it stays";
  Tap(Key::Tab);
  EXPECT_EQ(Focused(), &arena.Object("Canvas/PauseScreen/Settings"));
  Tap(Key::Up);
  Tap(Key::Enter);
  EXPECT_FALSE(ui.pauseScreen->activeSelf()) << "Enter pressed 继续";
  EXPECT_EQ(Time::timeScale, 1.0f);

  // The HUD's pause button is reachable with Tab during play, and Space presses it.
  Tap(Key::Tab);
  ASSERT_EQ(Focused(), &arena.Object("Canvas/HUD/Pause"));
  Tap(Key::Space);
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  EXPECT_NE(Focused(), &arena.Object("Canvas/HUD/Pause")) << "covered by the pause screen";

  // The settings panel reads the keys itself: no focus mark stays on a button under it.
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/PauseScreen/Settings")) << UiDriver::lastFailure();
  arena.Step(2);
  EXPECT_EQ(Focused(), nullptr);
}

}
}
