// The three weapons that drop damage areas round the hero: the burning zone that stays where it
// fell, the strikes on a circle facing outward, and the thrown axes that fly up, fall and spin.
// Each is the arena's own weapon, from its template in the resource store.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/physics/Physics.h"
#include "weapons/CloseAttackWeapon.h"
#include "weapons/EnemyDamager.h"
#include "weapons/ThrownWeapon.h"
#include "weapons/WeaponFixture.h"
#include "weapons/WeaponThrower.h"
#include "weapons/ZoneWeapon.h"

namespace ember::test {
namespace {

using ZoneCloseAndThrownWeaponTest = WeaponFixture;

TEST_F(ZoneCloseAndThrownWeaponTest, StrikesStandOnACircleFromStraightAboveClockwiseFacingOutward) {
  struct Case {
    float amount;
    std::vector<glm::vec2> offsets;
  };
  for (const Case& c : {Case{4, {{0, 2}, {2, 0}, {0, -2}, {-2, 0}}}, Case{1, {{0, 2}}}}) {
    SCOPED_TRACE(c.amount);
    auto& weapon = MakeWeapon<CloseAttackWeapon>("Weapons/烈焰斩", {1, 2, 0});
    for (WeaponStats& level : weapon.stats) {
      level.amount = c.amount;
      level.range = 2;
    }
    arena.Step();
    std::vector<SceneObject*> strikes = InPlay("FlameSlash");
    ASSERT_EQ(strikes.size(), c.offsets.size());
    for (std::size_t i = 0; i < strikes.size(); ++i) {
      glm::vec2 offset = glm::vec2(strikes[i]->transform().position()) - glm::vec2(1, 2);
      EXPECT_NEAR(glm::length(offset - c.offsets[i]), 0.0f, 1e-5f) << "strike " << i;
      EXPECT_NEAR(glm::length(glm::vec2(strikes[i]->transform().up()) - glm::normalize(offset)), 0.0f, 1e-5f)
          << "facing away from the hero";
      EXPECT_EQ(strikes[i]->transform().position().z, 0.0f);
    }
    // A first use grows in from nothing to the level's range.
    float largest = 0.0f;
    for (int frame = 0; frame < 15; ++frame) {
      largest = std::max(largest, strikes[0]->transform().localScale().x);
      arena.Step();
    }
    EXPECT_FLOAT_EQ(largest, 2.0f);
    weapon.object().SetActive(false);
    arena.Step(30);  // the strikes end
  }
}

TEST_F(ZoneCloseAndThrownWeaponTest, AStrikeDealsTheLevelsDamagePlusTheHerosAttack) {
  auto& weapon = MakeWeapon<CloseAttackWeapon>("Weapons/烈焰斩");
  for (WeaponStats& level : weapon.stats) {
    level.amount = 1;
    level.damage = 10;
  }
  EnemyController& enemy = arena.TakeDummy({0, weapon.stats[0].range, 0});
  arena.Step(3);
  EXPECT_FLOAT_EQ(enemy.health, 100 - 15);
}

TEST_F(ZoneCloseAndThrownWeaponTest, AxesLeaveTogetherUpwardWithTheirOwnSidewaysSpeedsFallAndSpin) {
  auto& weapon = MakeWeapon<WeaponThrower>("Weapons/飞斧", {2, -1, 0});
  for (WeaponStats& level : weapon.stats) level.amount = 3;
  arena.Step();
  std::vector<SceneObject*> axes = InPlay("Axe");
  ASSERT_EQ(axes.size(), 3u);
  std::vector<float> sideways;
  for (SceneObject* axe : axes) {
    auto& thrown = *axe->GetComponent<ThrownWeapon>();
    glm::vec2 v = axe->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_LT(glm::length(glm::vec2(axe->transform().position()) - glm::vec2(2, -1)), 0.2f)
        << "from the hero";
    EXPECT_NEAR(v.y, thrown.throwPower, 0.3f) << "the same upward speed (one frame of gravity)";
    EXPECT_LE(std::abs(v.x), thrown.throwPower);
    sideways.push_back(v.x);
  }
  std::sort(sideways.begin(), sideways.end());
  EXPECT_TRUE(sideways[0] != sideways[1] && sideways[1] != sideways[2]) << "drawn one by one";

  // Straight up: no sideways speed spins the positive way; gravity turns it round.
  SceneObject& axe = *axes[0];
  axe.GetComponent<Rigidbody2D>()->SetVelocity({0, 8});
  axe.transform().SetRotation(glm::quat(1, 0, 0, 0));
  arena.Step();
  float turned = axe.transform().eulerAngles().z;
  EXPECT_GT(turned, 0.0f);
  EXPECT_NEAR(turned, axe.GetComponent<ThrownWeapon>()->rotateSpeed * 360 / 60, 1.0f);
  arena.Step(60);
  EXPECT_LT(axe.GetComponent<Rigidbody2D>()->velocity().y, 0.0f) << "falling";
}

TEST_F(ZoneCloseAndThrownWeaponTest, AZoneStaysWhereItFellAndTakesTheLevelOfTheMomentItFell) {
  SceneObject& zoneWeapon = arena.Object("Player/Weapons/灼热领域");
  auto& weapon = *zoneWeapon.GetComponent<ZoneWeapon>();
  arena.hero->transform().SetPosition({3, 3, 0});
  zoneWeapon.SetActive(true);
  arena.Step();
  std::vector<SceneObject*> zones = InPlay("BurningZone");
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->transform().position(), glm::vec3(3, 3, 0));
  for (int frame = 0; frame < 30; ++frame) {
    arena.hero->transform().SetPosition({3 + 0.1f * static_cast<float>(frame), 3, 0});
    arena.Step();
  }
  EXPECT_EQ(zones[0]->transform().position(), glm::vec3(3, 3, 0)) << "the zone does not follow";

  // An enemy inside is hurt in ticks of damage over time, each the level's damage plus attack.
  EnemyController& enemy = arena.TakeDummy({3, 3, 0});
  arena.Step();
  const WeaponStats& first = weapon.currentStats();
  float tick = first.damage + 5;
  float hurt = 100 - enemy.health;
  EXPECT_GT(hurt, 0.0f);
  EXPECT_FLOAT_EQ(std::fmod(hurt, tick), 0.0f);

  // A level-up reaches the zones dropped after it, not only a fresh pool's.
  weapon.LevelUp();
  arena.Step();
  const WeaponStats& second = weapon.currentStats();
  std::vector<SceneObject*> now = InPlay("BurningZone");
  auto newest = std::find_if(now.begin(), now.end(), [&](SceneObject* z) { return z != zones[0]; });
  ASSERT_NE(newest, now.end());
  auto& area = *(*newest)->GetComponent<EnemyDamager>();
  EXPECT_FLOAT_EQ(area.damageAmount, second.damage + 5);
  EXPECT_FLOAT_EQ(area.timeBetweenDamage, second.speed);
  EXPECT_FLOAT_EQ(area.initialSize().x, second.range);
}

}
}
