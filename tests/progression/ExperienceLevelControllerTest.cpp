// Experience, gems and the level-up offer.

#include <gtest/gtest.h>

#include "arena/PlayerController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "pool/PoolResourceManager.h"
#include "progression/ExpPickup.h"
#include "progression/ExperienceLevelController.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/UIController.h"
#include "support/Arena.h"
#include "weapons/Weapon.h"

namespace ember::test {
namespace {

class ExperienceTest : public ::testing::Test {
 protected:
  Arena arena;
  ExperienceLevelController& xp = *ExperienceLevelController::instance;
  UIController& ui = *UIController::instance;
  PlayerController& hero = *PlayerController::instance;
};

TEST_F(ExperienceTest, AGemOfTwelveAtNineRaisesTheLevelOnce) {
  xp.currentExperience = 9;
  xp.SpawnExp(hero.transform().position() + glm::vec3(0.5f, 0, 0), 12);
  arena.Step(3);
  EXPECT_EQ(xp.currentLevel, 2);
  EXPECT_EQ(xp.currentExperience, 0);
  EXPECT_EQ(ui.expLvlText->text, "等级: 2");
  EXPECT_EQ(ui.explvlSlider->value(), 0.0f);
  EXPECT_EQ(ui.explvlSlider->maxValue(), 10.0f);
  EXPECT_TRUE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);

  xp.GetExp(25 + 20);  // far past the need of level 2: still one level
  EXPECT_EQ(xp.currentLevel, 3);
}

TEST_F(ExperienceTest, GemsWaitOutOfRangeThenFlyAtTheirSpeedPlusTheHeros) {
  xp.SpawnExp({5, 0, 0}, 1);
  arena.Step(30);
  SceneObject* gem = arena.engine().activeScene().Find("Gem");
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->transform().position(), glm::vec3(5, 0, 0));
  EXPECT_FALSE(gem->GetComponent<ExpPickup>()->movingToPlayer());
  hero.transform().SetPosition({4, 0, 0});
  arena.Step(13);  // the next range test within 0.2 s
  EXPECT_TRUE(gem->GetComponent<ExpPickup>()->movingToPlayer() || !gem->activeSelf());
  arena.Step(10);
  EXPECT_EQ(xp.currentExperience, 1);
  EXPECT_FALSE(gem->activeSelf()) << "handed back to its pool";

  // Taken again from the pool, it waits for the hero again.
  xp.SpawnExp({-5, 5, 0}, 1);
  arena.Step(30);
  EXPECT_EQ(gem->transform().position(), glm::vec3(-5, 5, 0));
  EXPECT_FALSE(gem->GetComponent<ExpPickup>()->movingToPlayer());
}

TEST_F(ExperienceTest, PastTheLastLevelGemsChangeNothing) {
  xp.currentLevel = 51;
  xp.GetExp(100);
  EXPECT_EQ(xp.currentExperience, 0);
  EXPECT_EQ(xp.currentLevel, 51);
  EXPECT_FALSE(ui.levelUpPanel->activeSelf());
}

TEST_F(ExperienceTest, TheOfferHoldsUpToThreeDifferentWeapons) {
  xp.GetExp(10);
  ASSERT_EQ(xp.weaponsToUpgrade.size(), 3u);
  std::set<Weapon*> distinct;
  for (auto& w : xp.weaponsToUpgrade) distinct.insert(w.get());
  EXPECT_EQ(distinct.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ui.levelUpButtons[i]->object().activeSelf());
    EXPECT_EQ(ui.levelUpButtons[i]->assignedWeapon(), xp.weaponsToUpgrade[i].get());
  }

  // With every weapon slot taken only carried weapons are offered; two left: the third
  // button is hidden; none left: every weapon button is hidden and the panel still opens.
  ui.SkipLevelUp();
  hero.maxWeapons = 1;
  xp.GetExp(20);
  ASSERT_EQ(xp.weaponsToUpgrade.size(), 1u);
  EXPECT_EQ(xp.weaponsToUpgrade[0], hero.assignedWeapons[0]);
  EXPECT_FALSE(ui.levelUpButtons[1]->object().activeSelf());
  ui.SkipLevelUp();
  hero.assignedWeapons.clear();
  hero.unassignedWeapons.clear();
  xp.GetExp(30);
  EXPECT_TRUE(xp.weaponsToUpgrade.empty());
  EXPECT_TRUE(ui.levelUpPanel->activeSelf());
  for (auto& b : ui.levelUpButtons) EXPECT_FALSE(b->object().activeSelf());
}

}
}
