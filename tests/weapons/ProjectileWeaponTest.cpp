// The ring of projectiles: directions for whole and fractional amounts, placement, damage
// without the attack bonus, and the fresh volley after a level-up. The weapon is a copy of the
// arena's own "烈焰飞弹", as the scene sets it up.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "arena/EnemyArena.h"
#include "weapons/EnemyDamager.h"
#include "weapons/Projectile.h"
#include "weapons/ProjectileWeapon.h"
#include "weapons/WeaponStats.h"

namespace ember::test {
namespace {

// Fires a copy of the arena's flame missile weapon and examines the projectiles active in its
// pool. The weapon writes the current level's statistics to its damager and projectile templates,
// then sends a ring of copies from its own position. The hero's attack is set to 5 so that a bonus
// slipping into the damage would show. Since projectiles go back to a shared pool, a test that
// needs fresh ones clears it, and another relies on the reuse.
class ProjectileWeaponTest : public ::testing::Test {
 protected:
  /// A copy of the arena's flame missiles on their own object at `at`, with `amount` per volley.
  ProjectileWeapon& MakeWeapon(float amount, glm::vec3 at = {0, 0, 0}) {
    const auto* own = arena.Object("Player/Weapons/烈焰飞弹").GetComponent<ProjectileWeapon>();
    if (!own) throw std::runtime_error("the arena's flame missiles have no ProjectileWeapon");
    ProjectileWeapon& weapon = Instantiate(*own);
    // The amount goes to each level, so a level-up alone does not change the size of the volley.
    // Tests that want another count set it on the level itself.
    for (WeaponStats& level : weapon.stats) level.amount = amount;
    weapon.transform().SetPosition(at);
    // Comes last, after the amounts and the position are in place.
    weapon.object().SetActive(true);
    return weapon;
  }
  /// Projectiles in flight.
  std::vector<SceneObject*> Flying() {
    std::vector<SceneObject*> out;
    // Without a pool the list is empty. Otherwise the copies hang under the pool's root, and the
    // inactive ones are waiting for reuse.
    if (Pool* pool = PoolResourceManager::Instance().FindPool("Projectile"))
      for (int i = 0; i < pool->rootObj->transform().childCount(); ++i)
        if (SceneObject& p = pool->rootObj->transform().GetChild(i).object(); p.activeSelf())
          out.push_back(&p);
    return out;
  }

  EnemyArena arena{[](myPlayerModel& pm) { pm.攻击力 = 5; }};
};

TEST_F(ProjectileWeaponTest, AVolleyIsARingStartingStraightUp) {
  struct Case {
    float amount;
    std::vector<float> degrees;
  };
  // The step is 360° divided by the amount, and shots are placed while the angle stays below a
  // full turn. An amount of 2.5 gives steps of 144°, so the third shot is at 288° and the next
  // would be at 432°.
  for (const Case& c : {Case{4, {0, 90, 180, 270}}, Case{2.5f, {0, 144, 288}}, Case{1, {0}}}) {
    SCOPED_TRACE(c.amount);
    ProjectileWeapon& weapon = MakeWeapon(c.amount, {1, 2, 3});
    arena.Step();
    std::vector<SceneObject*> shots = Flying();
    ASSERT_EQ(shots.size(), c.degrees.size());
    float speed = weapon.currentStats().speed;
    for (float degrees : c.degrees) {
      float theta = glm::radians(degrees);
      // Angles run counterclockwise from straight up: 0° is (0, 1) and 90° is (-1, 0).
      glm::vec3 up(-std::sin(theta), std::cos(theta), 0);
      int matching = 0;
      for (SceneObject* shot : shots)
        if (glm::length(shot->transform().up() - up) < 1e-4f) {
          ++matching;
          EXPECT_EQ(shot->transform().position(), glm::vec3(1, 2, 0)) << "from the weapon, at depth 0";
        }
      EXPECT_EQ(matching, 1) << degrees << "°";
    }
    arena.Step(10);
    for (SceneObject* shot : Flying()) {
      glm::vec3 travelled = shot->transform().position() - glm::vec3(1, 2, 0);
      // Ten frames of travel, not eleven: in the frame of firing the shots are still at the
      // weapon.
      EXPECT_NEAR(glm::length(travelled), speed * 10 / 60.0f, 1e-3f);
      EXPECT_NEAR(glm::dot(glm::normalize(travelled), shot->transform().up()), 1.0f, 1e-4f)
          << "along its own up axis";
    }
    // Switched off before the pool is cleared, so that it adds no more shots to the next case.
    weapon.object().SetActive(false);
    PoolResourceManager::Instance().DestroyObjectsAndClearPoolByPoolName(
        "Projectile");  // fresh copies next time
  }
}

TEST_F(ProjectileWeaponTest, HitsDealTheLevelsDamageWithoutTheAttackBonus) {
  ProjectileWeapon& weapon = MakeWeapon(1);
  weapon.stats[0].damage = 10;
  EnemyController& target = arena.TakeDummy({0, 2, 0});
  arena.Step();
  EXPECT_EQ(weapon.damager->damageAmount, 10.0f) << "attack 5 is not added";
  EXPECT_EQ(weapon.damager->lifeTime, weapon.stats[0].duration);
  EXPECT_EQ(weapon.damager->transform().localScale(), glm::vec3(weapon.stats[0].range));
  EXPECT_EQ(weapon.projectile->moveSpeed, weapon.stats[0].speed);
  // The one shot goes straight up to the dummy at (0, 2). From a health of 100 it takes 10; with
  // the attack added it would have been 15.
  arena.Step(40);
  EXPECT_EQ(target.health, 90);
  EXPECT_TRUE(Flying().empty()) << "the projectile ends on impact";
}

TEST_F(ProjectileWeaponTest, ALevelUpFiresAFreshVolleyWithTheNewStatistics) {
  ProjectileWeapon& weapon = MakeWeapon(1);
  arena.Step();
  ASSERT_EQ(Flying().size(), 1u);
  arena.Step(5);
  EXPECT_EQ(Flying().size(), 1u) << "waits its interval";
  weapon.stats[1].amount = 3;
  weapon.LevelUp();
  arena.Step();
  // The first projectile is still flying, so the new volley of three makes four.
  EXPECT_EQ(Flying().size(), 4u) << "at once, three more";
  EXPECT_EQ(weapon.damager->damageAmount, weapon.stats[1].damage);
  EXPECT_FALSE(weapon.statsUpdated);
}

TEST_F(ProjectileWeaponTest, ProjectilesReusedFromThePoolCarryTheNewLevelsStatistics) {
  ProjectileWeapon& weapon = MakeWeapon(2);
  // The long interval rules out a second volley at either level, so each shot counted later
  // belongs to a known one.
  weapon.stats[0].timeBetweenAttacks = weapon.stats[1].timeBetweenAttacks = 100;  // one volley each
  arena.Step();
  ASSERT_EQ(Flying().size(), 2u);
  // The extra second leaves time for the areas to shrink and return to the pool after their life
  // ends.
  arena.StepSeconds(weapon.stats[0].duration + 1.0f);
  ASSERT_TRUE(Flying().empty()) << "back in the pool, made at level 0";
  WeaponStats& next = weapon.stats[1];
  next.damage = 40;
  next.speed = 11;
  next.range = 2;
  next.duration = 0.75f;
  weapon.LevelUp();
  arena.Step();
  std::vector<SceneObject*> shots = Flying();
  ASSERT_EQ(shots.size(), 2u);
  for (SceneObject* shot : shots) {
    auto* area = shot->GetComponentInChildren<EnemyDamager>(true);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->damageAmount, 40);
    // The reused copies must take over the new range as their full size, not keep the one they
    // were made with.
    EXPECT_EQ(area->initialSize(), glm::vec3(2));
    EXPECT_EQ(shot->GetComponent<Projectile>()->moveSpeed, 11);
  }
  // 0.5 s is inside the new life of 0.75 s, so both are still flying; the further second below
  // goes well past it.
  arena.StepSeconds(0.5f);
  ASSERT_EQ(Flying().size(), 2u);
  for (SceneObject* shot : shots)
    EXPECT_EQ(shot->GetComponentInChildren<EnemyDamager>(true)->transform().localScale(), glm::vec3(2));
  arena.StepSeconds(1.0f);
  EXPECT_TRUE(Flying().empty()) << "the new, shorter life";
}

}
}
