// The weapons that surround the hero or aim: the ring of orbiting fireballs, the full-screen
// beams that their own timeline ends, and the laser's cycle of wait, aim, grow and hit. Each is
// the arena's own weapon, from its template in the resource store.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "meta/saveControl.h"
#include "platform/render/LineRenderer.h"
#include "weapons/EnemyDamager.h"
#include "weapons/SpinWeapon.h"
#include "weapons/WeaponFixture.h"
#include "weapons/全屏激光.h"
#include "weapons/激光武器.h"
#include "weapons/激光独有敌人伤害.h"

namespace ember::test {
namespace {

// Runs three weapons in the arena and checks what they put into play and what health they take
// from dummies. The fireball ring takes its objects from a pool, the full-screen beams are fixed
// children that are switched on and off, and the laser draws a line during a window of its cycle.
// The tests change the level statistics before the first step, since the weapon fires with them on
// that step. Enemies get a very large health, so that the loss can be read as a sum of hits.
class OrbitBeamAndLaserTest : public WeaponFixture {
 protected:
  /// A standing enemy that takes many hits.
  EnemyController& Target(glm::vec2 at) {
    EnemyController& e = arena.TakeDummy({at.x, at.y, 0});
    e.health = 10000;
    return e;
  }
};

TEST_F(OrbitBeamAndLaserTest, ARingStartsHalfAStepFromPlusXAtRadiusThreeFacingTheCentre) {
  struct Case {
    float amount;
    std::vector<float> degrees;
  };
  // The step is 360° divided by the amount, and the first fireball sits half a step from +x: four
  // give 90° steps starting at 45°, and a single one lands at 180°.
  for (const Case& c : {Case{4, {45, 135, 225, 315}}, Case{1, {180}}, Case{2, {90, 270}}}) {
    SCOPED_TRACE(c.amount);
    auto& weapon = MakeWeapon<SpinWeapon>("Weapons/环绕火球", {1, 2, 0});
    for (WeaponStats& level : weapon.stats) level.amount = c.amount;
    arena.Step();
    std::vector<SceneObject*> ring = InPlay("Fireball");
    ASSERT_EQ(ring.size(), c.degrees.size());
    for (float degrees : c.degrees) {
      float a = glm::radians(degrees);
      glm::vec2 expected = glm::vec2(1, 2) + 3.0f * glm::vec2(std::cos(a), std::sin(a));
      // Counting matches, together with the size check above, shows that each expected place holds
      // one fireball and that no two share a place.
      int matching = 0;
      for (SceneObject* fireball : ring)
        if (glm::length(glm::vec2(fireball->transform().position()) - expected) < 1e-4f) {
          ++matching;
          EXPECT_NEAR(
              glm::length(glm::vec2(fireball->transform().up()) + glm::vec2(std::cos(a), std::sin(a))), 0.0f,
              1e-4f)
              << "up points back at the centre";
        }
      EXPECT_EQ(matching, 1) << degrees << "°";
    }
    // The weapon goes off first, so that it cannot fire in the next case, whose count takes in
    // whatever is in play from the same pool.
    weapon.object().SetActive(false);
    PoolResourceManager::Instance().ReturnObjectsToPoolByPoolName("Fireball");
  }
}

TEST_F(OrbitBeamAndLaserTest, ALevelUpRecallsTheRingAndTheFireballsKeepTheLifeTheyHadLeft) {
  auto& weapon = MakeWeapon<SpinWeapon>("Weapons/环绕火球");
  arena.Step();
  std::vector<SceneObject*> ring = InPlay("Fireball");
  ASSERT_EQ(static_cast<float>(ring.size()), weapon.stats[0].amount);
  // The reference stays useful after the recall because the fireball goes back to its pool and is
  // taken again, not destroyed.
  auto& area = *ring[0]->GetComponent<EnemyDamager>();
  EXPECT_FLOAT_EQ(area.damageAmount, 4) << "the template's damage before the first level-up";
  float fullLife = area.lifeTime;
  arena.StepSeconds(fullLife / 2);
  float left = area.lifeTime;
  float scale = ring[0]->transform().localScale().x;
  ASSERT_GT(scale, 0.0f);

  weapon.LevelUp();
  arena.Step();
  EXPECT_TRUE(InPlay("Fireball").empty()) << "every fireball recalled at once";
  // Recall and new ring take one frame each: the first step after the level-up leaves nothing in
  // play, the second fills the ring. Just that second frame is taken off the remaining life.
  arena.Step();
  std::vector<SceneObject*> next = InPlay("Fireball");
  EXPECT_EQ(static_cast<float>(next.size()), weapon.stats[1].amount) << "a new ring with the new count";
  ASSERT_TRUE(ring[0]->activeSelf()) << "the last recalled is the first taken";
  EXPECT_NEAR(area.lifeTime, left - 1.0f / 60, 1e-3f) << "the other half of its life";
  EXPECT_NEAR(ring[0]->transform().localScale().x, scale, 1e-4f) << "neither shrunk nor regrown";
  // The 5 is the attack added to the level's damage; the laser test that sets 攻击力 to 9 expects 9
  // in its place.
  EXPECT_FLOAT_EQ(area.damageAmount, weapon.stats[1].damage + 5);
}

TEST_F(OrbitBeamAndLaserTest, TheBeamsSwitchOnUpToTheirAmountAndTheirTimelineEndsThem) {
  auto& weapon = MakeWeapon<全屏激光>("Weapons/全屏激光");
  ASSERT_EQ(weapon.激光群.size(), 5u);
  for (WeaponStats& level : weapon.stats) {
    level.amount = 3;
    level.damage = 10;
  }
  // The component that deals the damage sits on the third child of each beam.
  auto damageOf = [&](int i) {
    return weapon.激光群[static_cast<std::size_t>(i)]
        ->transform()
        .GetChild(2)
        .object()
        .GetComponent<激光独有敌人伤害>();
  };
  // Read before the first step. Beam 4 lies beyond the amount of 3 and so must keep this value,
  // while the beams in use get 10 + 5 = 15.
  float configured = damageOf(4)->damageAmount;
  arena.Step();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(weapon.激光群[static_cast<std::size_t>(i)]->activeSelf(), i < 3) << "beam " << i;
    EXPECT_FLOAT_EQ(damageOf(i)->damageAmount, i < 3 ? 15 : configured) << "beam " << i;
  }
  arena.StepSeconds(1.0);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(weapon.激光群[static_cast<std::size_t>(i)]->activeSelf()) << "ended by its timeline";
}

TEST_F(OrbitBeamAndLaserTest, ABeamHurtsAnEnemyOncePerContactThatBegins) {
  auto& weapon = MakeWeapon<全屏激光>("Weapons/全屏激光");
  for (WeaponStats& level : weapon.stats) level.amount = 1;
  EnemyController& enemy = Target({0.1f, 3});
  float hit = weapon.stats[0].damage + 5;
  arena.Step(3);
  EXPECT_FLOAT_EQ(enemy.health, 10000 - hit);
  arena.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(enemy.health, 10000 - hit) << "standing inside is no new contact";
  // Together with the time already passed, a whole interval takes the weapon beyond its next
  // firing, where the beam comes on again and meets the enemy anew.
  arena.StepSeconds(weapon.stats[0].timeBetweenAttacks);
  EXPECT_FLOAT_EQ(enemy.health, 10000 - 2 * hit) << "the next firing is a new contact";
}

class LaserTest : public OrbitBeamAndLaserTest {
 protected:
  激光武器& MakeLaser(float wait, float end, glm::vec2 at = {1, 1}) {
    auto& laser = MakeWeapon<激光武器>("Weapons/激光武器", glm::vec3(at, 0));
    // Wait and end are set alike on each level. At 0.1 s a frame, a wait of 1 takes about 10
    // frames.
    for (WeaponStats& level : laser.stats) {
      level.timeBetweenAttacks = wait;
      level.duration = end;
    }
    arena.engine().SetFixedDeltaTime(0.1f);
    return laser;
  }
  // Length of the line between its two points; the tests read 0 as no beam.
  float Drawn(const 激光武器& laser) {
    const LineRenderer& line = *laser.GetComponent<LineRenderer>();
    return glm::length(line.GetPosition(1) - line.GetPosition(0));
  }
};

TEST_F(LaserTest, ItShowsItsBeamFromTheWaitToTheEndOfEveryCycleAndHitsEachEnemyOncePerCycle) {
  auto& laser = MakeLaser(1, 3);
  // Replaces the 0.1 set by MakeLaser. Sums of 0.1 are not exact, which would leave it open on
  // which side of the 1 s and 3 s limits a frame falls.
  arena.engine().SetFixedDeltaTime(0.125f);  // exact in binary: 8 frames make a second
  EnemyController& enemy = Target({3, 1});
  float hit = laser.stats[0].damage + 5;
  std::vector<int> shown;
  // 55 frames go past the end of the second window at 49 and stop before a third could open at 59.
  for (int frame = 1; frame <= 55; ++frame) {
    arena.Step();
    if (Drawn(laser) > 0) shown.push_back(frame);
  }
  // The window is (1, 3] s of each cycle; the cycle restarts on the first frame after 3 s
  // (frame 25), so the second window is frames 34 to 49.
  std::vector<int> expected;
  // Frame 8 is at 1.0 s and still waits, frame 9 at 1.125 s shows the beam, and frame 24 at 3.0 s
  // is the last of the window.
  for (int f = 9; f <= 24; ++f) expected.push_back(f);
  for (int f = 34; f <= 49; ++f) expected.push_back(f);
  EXPECT_EQ(shown, expected);
  EXPECT_FLOAT_EQ(enemy.health, 10000 - 2 * hit) << "once per cycle";
}

TEST_F(LaserTest, TheDamageLineIsWholeFromTheFirstFrameWhileTheBeamGrowsAndReadsTheAttackThen) {
  auto& laser = MakeLaser(0.05f, 5);
  EnemyController& far = Target({5.5f, 1});  // 4.5 units away: the beam needs 3 frames to reach it
  // Changed after the laser was made but before its first frame, so the 9 in the damage shows that
  // the attack is read when the beam fires.
  saveControl::instance().pm.攻击力 = 9;
  arena.Step();
  // One frame of 0.1 s draws 2 units, yet the enemy 4.5 units away has already been hit.
  EXPECT_NEAR(Drawn(laser), 2.0f, 1e-4f) << "20 units a second";
  EXPECT_FLOAT_EQ(far.health, 10000 - (laser.stats[0].damage + 9));
  arena.Step(5);
  EXPECT_NEAR(Drawn(laser), 4.5f, 1e-4f) << "stops at the point";

  far.TakeDamage(1e6f);  // the target dies: the beam keeps pointing where it was picked
  arena.Step();
  EXPECT_EQ(laser.enemyPosition(), glm::vec2(5.5f, 1));
  EXPECT_NEAR(Drawn(laser), 4.5f, 1e-4f);
}

TEST_F(LaserTest, WithoutAnEnemyNearbyOrWithoutAWindowNothingIsDrawnAndTheCycleStillResets) {
  struct Case {
    float wait, end;
    glm::vec2 enemy;
  };
  // The first enemy stands 8 units from the laser, out of its reach. In the other two cases the
  // enemy is near, but the end is not later than the wait, so the window is empty.
  for (const Case& c : {Case{1, 3, {9, 1}}, Case{2, 2, {3, 1}}, Case{2, 1.5f, {3, 1}}}) {
    SCOPED_TRACE(testing::Message() << c.wait << " / " << c.end);
    auto& laser = MakeLaser(c.wait, c.end);
    EnemyController& enemy = Target(c.enemy);
    float longest = 0, timerMax = 0;
    for (int frame = 0; frame < 70; ++frame) {
      arena.Step();
      longest = std::max(longest, Drawn(laser));
      timerMax = std::max(timerMax, laser.timer());
    }
    EXPECT_EQ(longest, 0.0f);
    EXPECT_FLOAT_EQ(enemy.health, 10000);
    // The timer may run over the limit by one frame of 0.1 s before it resets; the rest is room
    // for rounding.
    EXPECT_LT(timerMax, std::max(c.wait, c.end) + 0.15f) << "reset on time";
    // The next case makes its own laser and enemy, so this pair has to be out of play by then.
    laser.object().SetActive(false);
    enemy.TakeDamage(1e6f);
  }
}

}
}
