// The choice buttons: what they show and what a press does.

#include <gtest/gtest.h>

#include "arena/PlayerController.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/UIController.h"
#include "support/Arena.h"
#include "weapons/Weapon.h"

namespace ember::test {
namespace {

class LevelUpChoiceTest : public ::testing::Test {
 protected:
  void Open() {
    ui.levelUpPanel->SetActive(true);
    Time::timeScale = 0;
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
