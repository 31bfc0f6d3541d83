// The choice buttons: what they show and what a press does.

#include <gtest/gtest.h>

#include "arena/PlayerController.h"
#include "platform/input/Keyboard.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "progression/CoinController.h"
#include "progression/ExperienceLevelController.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/UIController.h"
#include "support/Arena.h"
#include "weapons/Weapon.h"

namespace ember::test {
namespace {

/// Gives the experience the current level still needs: the panel opens.
void LevelUpNow() {
  ExperienceLevelController& xp = *ExperienceLevelController::instance;
  xp.GetExp(xp.currentLevel * 10 - xp.currentExperience);
}

class LevelUpChoiceTest : public ::testing::Test {
 protected:
  /// Opens the panel and waits out the moment in which its buttons ignore presses.
  void Open() {
    ui.levelUpPanel->SetActive(true);
    Time::timeScale = 0;
    arena.StepSeconds(0.5);
  }
  Arena arena;
  UIController& ui = *UIController::instance;
  PlayerController& hero = *PlayerController::instance;
  LevelUpSelectionButton& button = *ui.levelUpButtons[0];
};

TEST_F(LevelUpChoiceTest, CarriedWeaponsShowTheirLevelAndNewOnesAreLocked) {
  Weapon& carried = *hero.assignedWeapons[0];
  button.UpdateButtonDisplay(carried);
  EXPECT_EQ(button.nameLevelText->text, carried.object().name + " - 等级 0");
  EXPECT_EQ(button.upgradeDescText->text, carried.stats[0].upgradeText);

  Weapon& fresh = *hero.unassignedWeapons[0];
  button.UpdateButtonDisplay(fresh);
  EXPECT_EQ(button.nameLevelText->text, fresh.object().name);
  EXPECT_EQ(button.upgradeDescText->text, "未解锁 " + fresh.object().name);
}

TEST_F(LevelUpChoiceTest, PressingAppliesTheChoiceAndResumes) {
  Weapon& fresh = *hero.unassignedWeapons[1];
  Open();
  button.object().SetActive(true);
  button.UpdateButtonDisplay(fresh);
  ASSERT_TRUE(UiDriver::Click(button.object()));
  EXPECT_TRUE(fresh.object().activeSelf());
  EXPECT_EQ(fresh.weaponLevel, 0) << "a new weapon joins at its current level";
  EXPECT_EQ(hero.assignedWeapons.back().get(), &fresh);
  EXPECT_FALSE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);

  // A carried weapon one below its last level reaches it and leaves the offer lists.
  fresh.weaponLevel = static_cast<int>(fresh.stats.size()) - 2;
  Open();
  button.UpdateButtonDisplay(fresh);
  ASSERT_TRUE(UiDriver::Click(button.object()));
  EXPECT_EQ(fresh.weaponLevel, static_cast<int>(fresh.stats.size()) - 1);
  EXPECT_TRUE(fresh.statsUpdated);
  EXPECT_EQ(std::count(hero.assignedWeapons.begin(), hero.assignedWeapons.end(), Ref<Weapon>(&fresh)), 0);
  EXPECT_EQ(hero.fullyLevelledprivateWeapons.back().get(), &fresh);
  fresh.LevelUp();
  EXPECT_EQ(fresh.weaponLevel, static_cast<int>(fresh.stats.size()) - 1) << "no level past the last";
  EXPECT_EQ(hero.fullyLevelledprivateWeapons.size(), 1u);
}

// A click or key already on its way when the panel opens must not pick: every button of the
// panel (choice, buy, skip) ignores presses for its first 0.4 s of real time, while Escape
// still pauses at once.
TEST_F(LevelUpChoiceTest, ThePanelIgnoresPressesInItsFirstMoment) {
  for (const char* path : {"Canvas/LevelUpPanel/Choices/Choice0", "Canvas/LevelUpPanel/Stats/Stat0/Buy",
                           "Canvas/LevelUpPanel/Skip"}) {
    SCOPED_TRACE(path);
    CoinController::instance->AddCoins(1000);
    LevelUpNow();
    SceneObject& pressed = arena.Object(path);
    ASSERT_TRUE(pressed.activeInHierarchy());
    std::size_t carried = hero.assignedWeapons.size();
    int coins = CoinController::instance->currentCoins;

    UiDriver::Click(pressed);
    arena.StepSeconds(0.3);
    UiDriver::Click(pressed);
    EXPECT_TRUE(ui.levelUpPanel->activeSelf()) << "a press in the first 0.4 s picks nothing";
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(hero.assignedWeapons.size(), carried);
    EXPECT_EQ(CoinController::instance->currentCoins, coins);

    arena.StepSeconds(0.15);
    ASSERT_TRUE(UiDriver::Click(pressed)) << UiDriver::lastFailure();
    EXPECT_FALSE(ui.levelUpPanel->activeSelf()) << "after it, the press picks";
    EXPECT_EQ(Time::timeScale, 1.0f);
  }

  LevelUpNow();
  Keyboard::Press(Key::Escape);
  arena.Step();
  Keyboard::Release(Key::Escape);
  EXPECT_TRUE(ui.pauseScreen->activeSelf()) << "Escape is not held back";
}

// The celebration around the panel: a ring bursts from the hero and spreads while the run is
// frozen, the cards slide up into place, and the picked card flashes over the resumed run.
TEST_F(LevelUpChoiceTest, ALevelUpBurstsARingAndThePickedCardFlashes) {
  SceneObject& ring = arena.Object("Player/LevelRing");
  SceneObject& cards = arena.Object("Canvas/LevelUpPanel/Choices");
  glm::vec2 rest = cards.GetComponent<RectTransform>()->anchoredPosition;
  LevelUpNow();
  ASSERT_TRUE(ui.levelUpPanel->activeSelf());
  ASSERT_TRUE(ring.activeSelf());
  float firstScale = ring.transform().localScale().x;
  EXPECT_LT(cards.GetComponent<RectTransform>()->anchoredPosition.y, rest.y) << "the cards start below";
  arena.StepSeconds(0.3);
  EXPECT_GT(ring.transform().localScale().x, firstScale) << "it spreads in real time";
  arena.StepSeconds(0.4);
  EXPECT_FALSE(ring.activeSelf()) << "and is gone before the panel takes presses for long";
  EXPECT_EQ(cards.GetComponent<RectTransform>()->anchoredPosition, rest);

  ASSERT_TRUE(UiDriver::Click(ui.levelUpButtons[1]->object()));
  SceneObject& flash = arena.Object("Canvas/CardFlash/Choices/Flash1");
  EXPECT_TRUE(flash.activeSelf()) << "the picked card flashes";
  EXPECT_FALSE(arena.Object("Canvas/CardFlash/Choices/Flash0").activeSelf());
  arena.StepSeconds(0.5);
  EXPECT_FALSE(flash.activeSelf());
}

TEST_F(LevelUpChoiceTest, AButtonNeverFilledDoesNothing) {
  Open();
  button.object().SetActive(true);
  button.SelectUpgrade();
  EXPECT_TRUE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST(WeaponTest, TheFiringCounterResetsToTheFullInterval) {
  float counter = 0.02f;
  EXPECT_FALSE(Weapon::TickCounter(counter, 1.0f, 0.01f));
  EXPECT_TRUE(Weapon::TickCounter(counter, 1.0f, 0.04f));  // reaches -0.03
  EXPECT_FLOAT_EQ(counter, 1.0f);
}

}
}
