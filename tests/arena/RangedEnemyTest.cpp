// The ranged enemy: the walk of `enemy` on its own, and in the arena the ranged kinds that walk
// up to the hero, stop and shoot bullets from 对象池, walk again when the hero gets away, and
// die as every enemy does.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "arena/EnemyArena.h"
#include "arena/EnemyBullet.h"
#include "arena/EnemyShooter.h"
#include "arena/enemy.h"
#include "meta/DateManager.h"
#include "platform/render/Animation.h"
#include "platform/render/SpriteRenderer.h"
#include "pool/PoolObject.h"
#include "pool/对象池.h"
#include "pool/新对象池.h"

namespace ember::test {
namespace {

// Tests ranged enemies on two levels. A bare `enemy` called the walker is steered by hand towards
// a mark, which shows its walking and stopping alone; then archers and shamans from their pools
// run in the arena with shooting, bullets, knockback and drops. Both walk towards DateManager's
// pmObject, which the run sets to the hero, so a walker test has to redirect it first with
// WalkTowardsMark.
class RangedEnemyTest : public ::testing::Test {
 protected:
  RangedEnemyTest() {
    // The walker has no transform of its own and starts at the origin, so the mark at (3, 4) is 5
    // units away. That distance and the speed of 4 give the numbers in the tests below.
    arena.BuildScene(R"({"objects": [
      {"name": "Walker", "components": [
        {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "fixedRotation": true},
        {"type": "Animator"}, {"type": "enemy", "speed": 4}]},
      {"name": "Mark", "transform": {"position": [3, 4, 0]}}]})");
    walker = arena.Object("Walker").GetComponent<enemy>();
    mark = &arena.Object("Mark");
    arena.Step();
  }
  /// The walker's tests walk it towards "Mark"; the run's own enemies walk towards the hero.
  void WalkTowardsMark() { DateManager::instance().pmObject = mark; }
  glm::vec2 Velocity() { return walker->GetComponent<Rigidbody2D>()->velocity(); }
  int AnimationParameter() { return walker->GetComponent<Animator>()->GetInteger("Animation"); }

  /// A ranged enemy of `kind` taken from its pool as the spawner takes one.
  EnemyController& TakeRanged(const char* kind, glm::vec3 at) {
    return arena.Take(*arena.content().LoadTemplate(kind), at);
  }
  /// The hero's health after `seconds` more of the run.
  float HealthAfter(double seconds) {
    arena.StepSeconds(seconds);
    return arena.health->currentHealth;
  }
  // Collects the active bullets below their pool's holder. Before the first shot the root or the
  // holder may not exist, which gives an empty list; inactive children are spent bullets waiting
  // for reuse.
  std::vector<EnemyBullet*> BulletsInFlight() {
    std::vector<EnemyBullet*> found;
    if (SceneObject* root = 对象池::instance().root())
      if (Transform* holder = root->transform().Find("通用子弹*Pool"))
        for (int i = 0; i < holder->childCount(); ++i)
          if (SceneObject& b = holder->GetChild(i).object(); b.activeSelf()) found.push_back(b.GetComponent<EnemyBullet>());
    return found;
  }

  EnemyArena arena;
  enemy* walker = nullptr;
  SceneObject* mark = nullptr;
};

TEST_F(RangedEnemyTest, WithoutStartTheWalkerDoesNothing) {
  WalkTowardsMark();
  walker->direction({1, 0, 0});
  arena.Step(10);
  EXPECT_EQ(Velocity(), glm::vec2(0.0f));
  EXPECT_EQ(walker->distance(), 0.0f) << "not even measured";
  EXPECT_FALSE(walker->开始射击);
}

TEST_F(RangedEnemyTest, ItWalksAlongItsDirectionUntilItStandsWithinItsDistance) {
  WalkTowardsMark();
  // (3, 4) has length 5 and normalises to (0.6, 0.8); times the speed of 4 that is (2.4, 3.2).
  walker->direction({3, 4, 0});
  walker->开始 = true;
  walker->固定停止位置(2);
  arena.Step();
  EXPECT_NEAR(walker->distance(), 5.0f, 0.1f);
  EXPECT_NEAR(Velocity().x, 2.4f, 1e-4f);
  EXPECT_NEAR(Velocity().y, 3.2f, 1e-4f) << "the direction normalised, times the speed";
  EXPECT_EQ(AnimationParameter(), 3);
  // From 5 units down to 2 is 3 units at 4 a second, or 0.75 s, so one second is enough to arrive.
  arena.StepSeconds(1.0);
  EXPECT_TRUE(walker->开始射击);
  EXPECT_FALSE(walker->开始);
  EXPECT_EQ(Velocity(), glm::vec2(0.0f));
  EXPECT_EQ(AnimationParameter(), 0);
  EXPECT_LE(walker->distance(), 2.0f);
  // One frame covers 4 / 60 = 0.067 units, so a walker that stops at the first frame within 2
  // stands between 1.933 and 2.
  EXPECT_GT(walker->distance(), 2.0f - 4.0f / 60 - 1e-3f) << "stopped at the first step within";
}

TEST_F(RangedEnemyTest, WithStoppingDistanceZeroItWalksUntilItIsOnTheReference) {
  WalkTowardsMark();
  walker->direction({1, 0, 0});
  walker->开始 = true;
  mark->transform().SetPosition(walker->transform().position() + glm::vec3(0.001f, 0, 0));
  arena.Step();
  EXPECT_GT(Velocity().x, 0.0f) << "a thousandth away is not on it";
  walker->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});  // the next physics step leaves it there
  // At a stopping distance of zero only the exact position ends the walk, so the mark is moved
  // onto the walker instead of letting the walker try to hit it.
  mark->transform().SetPosition(walker->transform().position());
  arena.Step();
  EXPECT_TRUE(walker->开始射击);
  EXPECT_EQ(Velocity(), glm::vec2(0.0f));
}

TEST_F(RangedEnemyTest, ATinyDirectionIsNoDirection) {
  WalkTowardsMark();
  // Plain normalising would turn this into (1, 0) and a full speed of 4. So short a direction has
  // to count as zero instead, without ending the walk.
  walker->direction({1e-6f, 0, 0});
  walker->开始 = true;
  arena.Step();
  EXPECT_EQ(Velocity(), glm::vec2(0.0f));
  EXPECT_EQ(AnimationParameter(), 3) << "still walking, on the spot";
}

TEST_F(RangedEnemyTest, ARangedEnemyStopsShootsAndItsBulletHurtsTheHeroOnce) {
  ASSERT_EQ(DateManager::instance().pmObject.get(), &arena.hero->object()) << "the run set it";
  EnemyController& archer = TakeRanged("Enemies/Archer", {12, 0, 0});
  auto* shooter = archer.GetComponent<EnemyShooter>();
  auto* walk = archer.GetComponent<enemy>();
  arena.StepSeconds(0.5);
  EXPECT_TRUE(walk->开始);
  EXPECT_LT(arena.Velocity(archer).x, 0.0f) << "aimed at the hero";

  // The way from 12 to a stop at 6 takes about 2.7 s, so the 4.5 s walked so far leave a margin.
  arena.StepSeconds(4.0);  // 6 units at 2.2 a second
  ASSERT_TRUE(walk->开始射击);
  float x = archer.transform().position().x;
  EXPECT_NEAR(x, shooter->stopDistance, 0.1f);
  EXPECT_EQ(arena.Velocity(archer), glm::vec2(0.0f));

  // Each bullet costs the hero exactly its damage, once, and goes back to 对象池.
  int hits = 0;
  // The number of shots is static and counts for the whole program, so only the difference from
  // here on is used.
  long long shotsBefore = EnemyShooter::shots();
  float atStart = arena.health->currentHealth;
  // Two attack intervals give time for at least two shots, and the extra two seconds let them
  // reach the hero. Going frame by frame shows each loss of health separately, so it can be
  // compared with the damage of one bullet.
  for (double t = 0; t < 2 * walk->攻击时间 + 2; t += 1.0 / 60) {
    float before = arena.health->currentHealth;
    arena.Step();
    if (arena.health->currentHealth < before) {
      EXPECT_FLOAT_EQ(before - arena.health->currentHealth, shooter->bulletDamage);
      ++hits;
    }
  }
  EXPECT_GE(hits, 2);
  // Shots fired less those still flying are the ones that arrived. The sum works only if no bullet
  // is in the air when the counting starts, since such a bullet would hit without having been
  // counted as a shot.
  EXPECT_EQ(hits, EnemyShooter::shots() - shotsBefore - static_cast<long long>(BulletsInFlight().size()))
      << "every bullet that arrived hit once";
  EXPECT_FLOAT_EQ(arena.health->currentHealth, atStart - static_cast<float>(hits) * shooter->bulletDamage);
  ASSERT_TRUE(对象池::instance().pools.count("通用子弹"));
  EXPECT_GE(对象池::instance().pools["通用子弹"].size(), 1u) << "the spent bullets are queued";
  EXPECT_GE(新对象池::instance().idleCount(), 1u) << "the hits' sparks flashed and went back";
}

TEST_F(RangedEnemyTest, ABulletThatMissesGoesBackWhenItsLifeEnds) {
  TakeRanged("Enemies/Archer", {5, 0, 0});
  arena.Step(2);  // within reach: it stops and shoots at once
  std::vector<EnemyBullet*> flying = BulletsInFlight();
  ASSERT_EQ(flying.size(), 1u);
  Ref<EnemyBullet> bullet = flying[0];
  // The bullet was aimed along the x axis at the hero's old place and keeps its course, so moving
  // the hero up by 5 makes it miss.
  arena.hero->transform().SetPosition({0, 5, 0});  // out of its way
  // Checking a tenth of a second before and then a tenth after the end of its life shows that the
  // time sends it back, not something it hit.
  arena.StepSeconds(bullet->lifeTime - 0.1);
  EXPECT_TRUE(bullet->object().activeSelf());
  arena.StepSeconds(0.2);
  EXPECT_FALSE(bullet->object().activeSelf());
  EXPECT_GE(对象池::instance().pools["通用子弹"].size(), 1u);
}

TEST_F(RangedEnemyTest, ItWalksAgainOnceTheHeroIsFartherThanOneAndAHalfTimesItsDistance) {
  // Only about one unit beyond its stopping distance, so it has stopped and is shooting well
  // before the second is over.
  EnemyController& archer = TakeRanged("Enemies/Archer", {7, 0, 0});
  auto* walk = archer.GetComponent<enemy>();
  arena.StepSeconds(1.0);
  ASSERT_TRUE(walk->开始射击);
  float stop = walk->固定停止位置();
  glm::vec3 at = archer.transform().position();
  // Measured from where the archer stands: with a stopping distance of 6 the limit is 9, so 8.8
  // keeps it shooting and the 9.3 below sets it walking. The gap between 6 and 9 keeps an enemy
  // from switching back and forth when the hero moves a little.
  arena.hero->transform().SetPosition(at - glm::vec3(1.5f * stop - 0.2f, 0, 0));
  arena.StepSeconds(0.2);
  EXPECT_TRUE(walk->开始射击) << "within one and a half times: it keeps shooting";
  // The hero is now straight above instead of to the left, so an x velocity near zero shows that
  // the direction was taken anew and not kept from the first walk.
  arena.hero->transform().SetPosition(at + glm::vec3(0, 1.5f * stop + 0.3f, 0));
  arena.Step(2);
  EXPECT_TRUE(walk->开始);
  EXPECT_FALSE(walk->开始射击);
  glm::vec2 v = arena.Velocity(archer);
  EXPECT_GT(v.y, 0.0f) << "towards the hero, now above it";
  EXPECT_NEAR(v.x, 0.0f, 0.05f);
}

TEST_F(RangedEnemyTest, ItIsKnockedBackDiesAndDropsAsEveryEnemy) {
  EnemyController& shaman = TakeRanged("Enemies/Shaman", {9, 0, 0});
  arena.Step();
  // The second argument asks for the knockback. One damage leaves the shaman alive, so its push
  // and its return to walking can be watched.
  shaman.TakeDamage(1, true);
  arena.Step(2);
  EXPECT_GT(arena.Velocity(shaman).x, 0.0f) << "pushed away from the hero";
  arena.StepSeconds(shaman.knockBackTime + 0.05);
  EXPECT_LT(arena.Velocity(shaman).x, 0.0f) << "walking at the hero again";

  long long before = EnemyController::kills();
  // Looks the name up with find, so a kind that has not been killed yet reads as 0 and does not
  // need an entry.
  auto kind = [](const char* name) {
    auto it = EnemyController::killsByKind().find(name);
    return it == EnemyController::killsByKind().end() ? 0LL : it->second;
  };
  long long shamans = kind("Shaman");
  // Read before the killing hit, because the object goes back to its pool at death and its
  // position need not stay that of the death.
  glm::vec3 at = shaman.transform().position();
  shaman.TakeDamage(1000);
  EXPECT_FALSE(shaman.object().activeSelf());
  EXPECT_EQ(EnemyController::kills(), before + 1);
  EXPECT_EQ(kind("Shaman"), shamans + 1);
  Pool* gems = PoolResourceManager::Instance().FindPool("Gem");
  ASSERT_NE(gems, nullptr);
  bool dropped = false;
  for (int i = 0; i < gems->rootObj->transform().childCount(); ++i) {
    SceneObject& g = gems->rootObj->transform().GetChild(i).object();
    // One active gem within a thousandth of a unit is enough; gems of other deaths elsewhere in
    // the arena do not matter.
    dropped |= g.activeSelf() && glm::length(g.transform().position() - at) < 1e-3f;
  }
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(shaman.GetComponent<PoolObject>()->isPooled);
}

}
}
