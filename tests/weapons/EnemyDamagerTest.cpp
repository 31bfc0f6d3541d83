// The damage area: growing in, living, shrinking and going back to its pool; hits on contact,
// with and without ending at the first impact; damage over time to the enemies inside.

#include <gtest/gtest.h>

#include <cmath>

#include "arena/EnemyArena.h"
#include "pool/PoolObject.h"
#include "weapons/EnemyDamager.h"

namespace ember::test {
namespace {

class EnemyDamagerTest : public ::testing::Test {
 protected:
  /// An inactive template area of world radius 1 (collider 0.5 at scale 2), dealing 4.
  EnemyDamager& MakeArea(const std::string& fields, const std::string& name = "Area") {
    arena.BuildScene(R"({"objects": [{"name": ")" + name +
                     R"(", "layer": "Weapon", "active": false, "transform": {"scale": 2},
      "components": [{"type": "CircleCollider2D", "radius": 0.5, "isTrigger": true},
                     {"type": "EnemyDamager", "damageAmount": 4, "growSpeed": 5, )" +
                     fields + "}]}]}");
    return *arena.Object(name).GetComponent<EnemyDamager>();
  }
  EnemyDamager& Take(const EnemyDamager& area, glm::vec3 at) {
    SceneObject* copy = PoolResourceManager::Instance().GetObjectFromPool(area.object(), true, 1, true);
    copy->transform().SetPosition(at);
    return *copy->GetComponent<EnemyDamager>();
  }
  static bool Idle(const EnemyDamager& a) {
    return !a.object().activeSelf() && a.GetComponent<PoolObject>()->isPooled;
  }

  EnemyArena arena;
};

TEST_F(EnemyDamagerTest, GrowsInLivesShrinksAndGoesBackInTheFrameItReachesZero) {
  EnemyDamager& area = Take(MakeArea(R"("lifeTime": 2)"), {10, 10, 0});
  arena.Step();
  // The scale moves as one 3D vector: each axis at 5 / √3 per second, full size after 2√3 / 5 s.
  EXPECT_NEAR(area.transform().localScale().x, 5.0f / 60.0f / std::sqrt(3.0f), 1e-5f) << "from nothing";
  arena.Step(44);
  EXPECT_EQ(area.transform().localScale(), glm::vec3(2.0f));

  int frame = 45;
  while (area.object().activeSelf() && frame < 400) {
    arena.Step();
    ++frame;
    float x = area.transform().localScale().x;
    if (area.object().activeSelf()) {
      EXPECT_GT(x, 0.0f) << "never lingers at size 0, frame " << frame;
      if (frame < 119) {
        EXPECT_EQ(x, 2.0f) << "full size until its life ends, frame " << frame;
      }
    }
  }
  EXPECT_NEAR(frame, 120 + 42, 2) << "2 s of life, then shrinking as long as it grew";
  EXPECT_TRUE(Idle(area));
  EXPECT_EQ(area.transform().localScale(), glm::vec3(2.0f)) << "reset in place";
  EXPECT_EQ(area.lifeTime, 2.0f);

  EnemyDamager& again = Take(area, {-10, 10, 0});
  ASSERT_EQ(&again, &area);
  arena.Step();
  EXPECT_EQ(again.transform().localScale(), glm::vec3(2.0f)) << "a reused area shows at full size at once";
  EXPECT_NEAR(again.lifeTime, 2.0f - 1.0f / 60.0f, 1e-5f);
}

TEST_F(EnemyDamagerTest, AContactAreaHitsEachEnemyOnceOrOnlyTheFirstWhenItEndsOnImpact) {
  for (bool onImpact : {false, true}) {
    SCOPED_TRACE(onImpact ? "ends on impact" : "keeps going");
    EnemyController* enemies[] = {&arena.TakeDummy({10, 10, 0}), &arena.TakeDummy({10.6f, 10, 0}),
                                  &arena.TakeDummy({9.4f, 10, 0})};
    EnemyDamager& area =
        Take(MakeArea(std::string(R"("lifeTime": 5, "destroyOnImpact": )") + (onImpact ? "true" : "false"),
                      onImpact ? "ImpactArea" : "ContactArea"),
             {10, 10, 0});
    arena.Step(60);
    float lost = 0;
    for (EnemyController* e : enemies) {
      lost += 100 - e->health;
      EXPECT_TRUE(e->health == 100 || e->health == 96) << "one hit at most per contact";
    }
    EXPECT_EQ(lost, onImpact ? 4 : 12);
    EXPECT_EQ(Idle(area), onImpact);
    if (onImpact) {
      EXPECT_EQ(area.transform().localScale(), glm::vec3(2.0f)) << "back at full size and life";
      EXPECT_EQ(area.lifeTime, 5.0f);
      EXPECT_EQ(enemies[0]->health, 96) << "the one it touched first";
    }
    for (EnemyController* e : enemies) PoolResourceManager::Instance().ReturnObjectToPool(e->object(), true);
    PoolResourceManager::Instance().ReturnObjectToPool(area.object(), true);
  }
}

TEST_F(EnemyDamagerTest, DamageOverTimeTicksOnTheFirstFrameAndThenAtItsInterval) {
  EnemyDamager& area =
      Take(MakeArea(R"("lifeTime": 30, "damageOverTime": true, "timeBetweenDamage": 0.5)"), {-10, -10, 0});
  arena.Step(30);  // grown to full size far from everything
  PoolResourceManager::Instance().ReturnObjectToPool(area.object(), true);

  EnemyController& a = arena.TakeDummy({10, 10, 0});
  EnemyController& b = arena.TakeDummy({10.65f, 10, 0});
  EnemyController& c = arena.TakeDummy({10, 9.35f, 0});
  c.health = 6;
  Take(area, {10, 10, 0});
  arena.Step();
  EXPECT_EQ(a.health, 96) << "the first tick comes in the first frame";
  EXPECT_EQ(b.health, 96);
  EXPECT_EQ(c.health, 2);
  arena.Step(20);
  EXPECT_EQ(a.health, 96);
  arena.Step(20);  // about 0.68 s: one more tick; it kills c, whose entry goes
  EXPECT_EQ(a.health, 92);
  EXPECT_EQ(b.health, 92);
  EXPECT_FALSE(c.object().activeSelf());
  EXPECT_EQ(area.enemiesInRange().size(), 2u);

  b.transform().SetPosition({20, 20, 0});  // leaves the area
  arena.Step(30);
  EXPECT_EQ(a.health, 88);
  EXPECT_EQ(b.health, 92);

  // Handed back with a still inside and taken elsewhere, it hurts no one from its last life.
  PoolResourceManager::Instance().ReturnObjectToPool(area.object(), true);
  Take(area, {-10, -10, 0});
  arena.Step(60);
  EXPECT_EQ(a.health, 88);
  EXPECT_TRUE(area.enemiesInRange().empty());
}

}
}
