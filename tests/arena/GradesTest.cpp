// Grades in the arena: an elite is its kind made stronger as it is taken (and ordinary again
// when it goes back), and a boss shows its health bar at the top of the HUD while it lives and
// drops a chest of coins.

#include <gtest/gtest.h>

#include "arena/EnemyArena.h"
#include "arena/GradedWaves.h"
#include "platform/core/Application.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/CoinPickup.h"
#include "progression/ExpPickup.h"

namespace ember::test {
namespace {

// Takes graded enemies out of their pools through GradedWaves::Spawn and compares them with their
// templates, which keep the ordinary values. Each test has its own arena; the elite test follows
// one object from spawn through death to its pool and on to the next one taken, while the boss
// tests step the arena so that the HUD bar can follow the boss. Expected numbers come from the
// template and the multipliers in `waves`, so retuning either does not break a test.
class GradesTest : public ::testing::Test {
 protected:
  GradesTest() { waves = arena.engine().FindObjectOfType<GradedWaves>(); }
  SceneObject& Kind(const char* path) { return *arena.content().LoadTemplate(path); }
  /// Active gems at `at` worth `value`.
  int GemsAt(glm::vec3 at, int value) {
    int n = 0;
    // A kind that has dropped no gem yet may have no pool at all, which counts as zero gems.
    if (Pool* pool = PoolResourceManager::Instance().FindPool("Gem"))
      for (int i = 0; i < pool->rootObj->transform().childCount(); ++i) {
        SceneObject& g = pool->rootObj->transform().GetChild(i).object();
        // The whole condition is a bool added as 0 or 1. Spent gems stay as inactive children of
        // the pool's root, so activeSelf has to be asked first, and the position is allowed a
        // thousandth of a unit of error.
        n += g.activeSelf() && glm::length(g.transform().position() - at) < 1e-3f &&
             g.GetComponent<ExpPickup>()->expValue == value;
      }
    return n;
  }

  EnemyArena arena;
  GradedWaves* waves = nullptr;
};

TEST_F(GradesTest, AnEliteHasItsMultipliedHealthExperienceAndSizeUntilItGoesBack) {
  ASSERT_NE(waves, nullptr) << "the arena has its graded waves";
  for (const char* path : {"Enemies/Skeleton", "Enemies/Archer"}) {
    SCOPED_TRACE(path);
    // This is the template's own component, held by reference. It is read again after the spawn
    // and after the death, so the checks also rely on a spawn leaving the template unchanged.
    const auto& kind = *Kind(path).GetComponent<EnemyController>();
    SceneObject* taken = waves->Spawn(Kind(path), 怪物品级::精英怪, {5, 5, 0});
    ASSERT_NE(taken, nullptr);
    auto& elite = *taken->GetComponent<EnemyController>();
    EXPECT_EQ(elite.品级, 怪物品级::精英怪);
    EXPECT_FLOAT_EQ(elite.health, kind.health * waves->eliteHealth);
    EXPECT_FLOAT_EQ(elite.maxHealth(), elite.health);
    // The product is rounded to the nearest integer, halves away from zero: 3 experience times 1.5
    // is 4.5 and gives 5, where a plain cast would give 4.
    EXPECT_EQ(elite.expToGive, static_cast<int>(std::lround(kind.expToGive * waves->eliteExp)));
    EXPECT_FLOAT_EQ(taken->transform().localScale().x,
                    Kind(path).transform().localScale().x * waves->eliteScale);
    EXPECT_EQ(elite.s->color, waves->eliteTint);

    // Leaves exactly 1 health. With an ordinary health of 10 and a multiplier of 3 this is a hit
    // of 29, which an enemy without the multiplied health would not survive.
    elite.TakeDamage(kind.health * waves->eliteHealth - 1);
    EXPECT_TRUE(taken->activeSelf()) << "the ordinary health is not enough";
    elite.TakeDamage(1);
    EXPECT_FALSE(taken->activeSelf());
    EXPECT_EQ(GemsAt({5, 5, 0}, static_cast<int>(std::lround(kind.expToGive * waves->eliteExp))), 1)
        << "its gem carries the multiplied experience";
    // Both kinds die at the same spot. Without this, a gem left by the first would be counted with
    // the second's if their values were equal, and the count would be 2.
    PoolResourceManager::Instance().ReturnObjectsToPoolByPoolName("Gem");

    // Back in its pool it is an ordinary one again, and so is the next one taken.
    EXPECT_EQ(elite.品级, 怪物品级::普通怪);
    EXPECT_EQ(taken->transform().localScale(), Kind(path).transform().localScale());
    // The pool may hand out the elite's object again or another one; the checks below must hold
    // for both.
    SceneObject* next = waves->Spawn(Kind(path), 怪物品级::普通怪, {5, 5, 0});
    auto& ordinary = *next->GetComponent<EnemyController>();
    EXPECT_FLOAT_EQ(ordinary.health, kind.health);
    EXPECT_EQ(ordinary.expToGive, kind.expToGive);
    EXPECT_EQ(ordinary.s->color, Kind(path).GetComponent<EnemyController>()->s->color);
    // This enemy is still alive, so the test puts it back itself; the elite went back by dying.
    PoolResourceManager::Instance().ReturnObjectToPool(next, true);
  }
}

TEST_F(GradesTest, ABossShowsItsBarWhileItLivesAndDropsAChestOfCoins) {
  SceneObject& bar = arena.Object("Canvas/BossBar/Bar");
  arena.Step();
  EXPECT_FALSE(bar.activeSelf());
  // The count is static and outlives a single arena, so only its difference is compared.
  int met = EnemyController::bossesMet();
  SceneObject* taken = waves->Spawn(Kind("Enemies/熔岩魔王"), 怪物品级::BOSS, {6, 0, 0});
  auto& boss = *taken->GetComponent<EnemyController>();
  EXPECT_EQ(boss.品级, 怪物品级::BOSS);
  arena.Step();
  EXPECT_EQ(EnemyController::bossesMet(), met + 1) << "the copy its pool made and put away does not count";
  EXPECT_EQ(EnemyController::activeBoss(), &boss);
  // The boss is checked after one frame and its bar after two, so the test does not depend on
  // which of the two updates first within a frame.
  arena.Step();
  ASSERT_TRUE(bar.activeInHierarchy());
  EXPECT_EQ(arena.Object("Canvas/BossBar/Bar/Name").GetComponent<Text>()->text, "熔岩魔王");
  auto* slider = arena.Object("Canvas/BossBar/Bar/Health").GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->maxValue(), boss.maxHealth());
  boss.TakeDamage(boss.maxHealth() / 4);
  arena.Step();
  EXPECT_FLOAT_EQ(slider->value(), boss.maxHealth() * 0.75f);

  // Counts active coins at the root of the scene worth 100 or more; smaller coins and those
  // already collected and switched off add nothing.
  auto chests = [&] {
    int n = 0;
    for (const auto& root : arena.engine().activeScene().roots())
      if (auto* coin = root->GetComponent<CoinPickup>(); coin && root->activeSelf())
        n += coin->coinAmount >= 100;
    return n;
  };
  EXPECT_EQ(chests(), 0);
  // Three quarters of the health are left, so a hit of the full maximum is sure to kill.
  boss.TakeDamage(boss.maxHealth());
  arena.Step();
  EXPECT_FALSE(bar.activeSelf()) << "the boss is gone";
  EXPECT_EQ(EnemyController::activeBoss(), nullptr);
  EXPECT_EQ(chests(), 1);
}

TEST_F(GradesTest, TheBossBarCoversNothingOfTheHudOnEveryScreenShape) {
  waves->Spawn(Kind("Enemies/熔岩魔王"), 怪物品级::BOSS, {6, 0, 0});
  arena.Step();
  arena.Step();
  ASSERT_TRUE(arena.Object("Canvas/BossBar/Bar").activeInHierarchy());
  std::vector<Graphic*> bar, hud;  // what each draws
  std::vector<Button*> buttons;
  arena.Object("Canvas/BossBar").GetComponentsInChildren(bar);
  arena.Object("Canvas/HUD").GetComponentsInChildren(hud);
  arena.Object("Canvas/HUD").GetComponentsInChildren(buttons);
  ASSERT_FALSE(buttons.empty());
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
  // from 0 to 10 and b starting at 10, the test 10 < 10 fails.
  auto overlap = [](PixelRect a, PixelRect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  // The screen size is global and is put back at the end of the test. Inside the loop only EXPECT
  // is used, because a failing ASSERT would return early and leave later tests with a changed
  // screen.
  int w = Screen::width, h = Screen::height;
  // The window's shape, a tall phone, a tablet, a landscape window.
  for (auto [width, height] : {std::pair{540, 960}, {1080, 2400}, {1440, 1920}, {1280, 720}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Screen::width = width;
    Screen::height = height;
    // The frame lets the interface lay itself out at the new size before any rectangle is read.
    arena.Step();
    for (Graphic* part : bar)
      for (Graphic* under : hud)
        EXPECT_FALSE(overlap(ScreenRectOf(part->object()), ScreenRectOf(under->object())))
            << part->name() << " covers " << under->name();
    for (Button* button : buttons) {
      PixelRect r = ScreenRectOf(button->object());
      // A button at x 100, y 200 that is 80 wide and 40 high is pressed at (120, 220). Anything
      // lying over that point and taking presses would be returned in its place.
      EXPECT_EQ(PointerRouter::HitTest({r.x + r.w * 0.25f, r.y + r.h * 0.5f}).receiver, button)
          << button->name() << " takes a press on its left side";
    }
  }
  Screen::width = w;
  Screen::height = h;
}

}
}
