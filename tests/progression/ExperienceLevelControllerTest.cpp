// Experience, gems and the level-up offer.

#include <gtest/gtest.h>

#include <functional>

#include "arena/PlayerController.h"
#include "platform/audio/AudioOutput.h"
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
  int fanfares = AudioOutput::Current().playsOf("SFX/levelUp");
  xp.SpawnExp(hero.transform().position() + glm::vec3(0.5f, 0, 0), 12);
  arena.Step(3);
  EXPECT_EQ(xp.currentLevel, 2);
  EXPECT_EQ(AudioOutput::Current().playsOf("SFX/levelUp"), fanfares + 1);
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
  SceneObject* streak = gem->transform().Find("Streak") ? &gem->transform().Find("Streak")->object() : nullptr;
  ASSERT_NE(streak, nullptr);
  EXPECT_FALSE(streak->activeSelf()) << "no streak while it lies still";
  hero.transform().SetPosition({3.6f, 0, 0});
  // The next range test comes within 0.2 s.
  for (int frame = 0; frame < 13 && !gem->GetComponent<ExpPickup>()->movingToPlayer(); ++frame) arena.Step();
  ASSERT_TRUE(gem->GetComponent<ExpPickup>()->movingToPlayer());
  arena.Step();
  EXPECT_TRUE(streak->activeSelf()) << "a streak follows the flying gem";
  arena.Step(40);
  EXPECT_EQ(xp.currentExperience, 1);
  EXPECT_FALSE(gem->activeSelf()) << "handed back to its pool";

  // Taken again from the pool, it waits for the hero again.
  xp.SpawnExp({-5, 5, 0}, 1);
  arena.Step(30);
  EXPECT_EQ(gem->transform().position(), glm::vec3(-5, 5, 0));
  EXPECT_FALSE(gem->GetComponent<ExpPickup>()->movingToPlayer());
  EXPECT_FALSE(streak->activeSelf()) << "the streak went with the last flight";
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

TEST_F(ExperienceTest, PastTheGroundCapTheOldestGemsFlyInAndNoExperienceIsLost) {
  arena.StopEnemies();
  xp.maxGemsOnGround = 3;
  hero.transform().SetPosition({0, 0, 0});
  // Five gems far out of range, the oldest first; together they give 15, short of a level-up.
  const std::vector<glm::vec3> spots = {{12, 0, 0}, {-12, 0, 0}, {0, 12, 0}, {0, -12, 0}, {12, 12, 0}};
  for (std::size_t i = 0; i < spots.size(); ++i) xp.SpawnExp(spots[i], static_cast<int>(i) + 1);
  arena.Step(1);
  std::vector<ExpPickup*> gems;
  std::function<void(Transform&)> collect = [&](Transform& t) {
    if (ExpPickup* gem = t.object().GetComponent<ExpPickup>(); gem && t.object().activeInHierarchy())
      gems.push_back(gem);
    for (int i = 0; i < t.childCount(); ++i) collect(t.GetChild(i));
  };
  for (auto& root : arena.engine().activeScene().roots()) collect(root->transform());
  ASSERT_EQ(gems.size(), 5u);
  int flying = 0;
  for (ExpPickup* gem : gems) {
    bool oldest = gem->expValue <= 2;
    EXPECT_EQ(gem->movingToPlayer(), oldest) << "gem of " << gem->expValue;
    flying += gem->movingToPlayer();
  }
  EXPECT_EQ(flying, 2);
  EXPECT_EQ(xp.gemsOnGround(), 3);

  // They reach the hero and count as any gem; the three within the cap wait.
  arena.StepSeconds(4);
  EXPECT_EQ(xp.currentExperience, 1 + 2);
  EXPECT_EQ(xp.gemsOnGround(), 3);
  // One more drop past the cap sends the oldest gem still lying there.
  xp.SpawnExp({-12, -12, 0}, 10);
  arena.Step(1);
  EXPECT_EQ(xp.gemsOnGround(), 3);
  arena.StepSeconds(4);
  EXPECT_EQ(xp.currentExperience, 1 + 2 + 3) << "the gem of 3 was the oldest left";
}

}
}
