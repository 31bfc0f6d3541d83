// The melee enemy in the arena: chase and knock-back, the pause between hits on the hero,
// facing, death (gem, coin, pool) and the fresh state of an enemy taken again from its pool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <vector>

#include "arena/DeathEffects.h"
#include "arena/EnemyArena.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Layers.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "pool/PoolObject.h"
#include "progression/CoinPickup.h"
#include "progression/ExpPickup.h"
#include "weapons/DamageNumber.h"

namespace ember::test {
namespace {

/// Active number widgets showing `text` at `at` (or risen from there by up to `rise`).
std::vector<DamageNumber*> NumbersAt(const std::string& text, glm::vec3 at, float rise = 0) {
  std::vector<DamageNumber*> found;
  // Looks through the canvas's children, where spent widgets may still hang inactive with their
  // old text; hence the check of activeSelf below.
  Transform& canvas = DamageNumberController::instance->numberCanvas->transform();
  for (int i = 0; i < canvas.childCount(); ++i) {
    SceneObject& o = canvas.GetChild(i).object();
    auto* n = o.GetComponent<DamageNumber>();
    glm::vec3 off = o.transform().position() - at;
    // Only upward drift is allowed for: with a rise of 2/60 a number 0.03 above the point still
    // counts, one 0.03 below it does not.
    bool there = std::abs(off.x) < 1e-3f && std::abs(off.z) < 1e-3f && off.y > -1e-3f && off.y < rise + 1e-3f;
    if (o.activeSelf() && n && n->damageText->text == text && there) found.push_back(n);
  }
  return found;
}

// GoogleTest builds a new fixture for each TEST_F, so each test starts with its own arena, hero
// and dummy template.
class EnemyControllerTest : public ::testing::Test {
 protected:
  EnemyArena arena;
};

TEST_F(EnemyControllerTest, AKnockBackSendsItAwayAtTwiceItsSpeedThenBack) {
  EnemyController& e = arena.TakeDummy({5, 0, 0});
  e.chase = true;  // the dummy stands still; this one walks
  e.moveSpeed = 2;
  arena.Step();
  EXPECT_NEAR(arena.Velocity(e).x, -2.0f, 1e-4f) << "towards the hero at the origin";

  // The two hits take 2 of the dummy's 100 health, so it lives through the whole test.
  e.TakeDamage(1, true);
  arena.Step();
  EXPECT_NEAR(arena.Velocity(e).x, 4.0f, 1e-4f);
  e.TakeDamage(1, true);  // renewed while running: not doubled again
  // 25 steps at 60 a second are 0.42 s, inside the 0.5 s of knock-back; the 10 after them bring it
  // to 0.58 s, past its end.
  arena.Step(25);
  EXPECT_NEAR(arena.Velocity(e).x, 4.0f, 1e-4f) << "0.5 s from the renewal";
  arena.Step(10);
  EXPECT_NEAR(arena.Velocity(e).x, -2.0f, 1e-4f);
  // The knock-back works on moveSpeed itself, turning it negative, so the old value has to come
  // back exactly or each hit would change the enemy's pace.
  EXPECT_EQ(e.moveSpeed, 2.0f);
}

TEST_F(EnemyControllerTest, EveryHitShowsAWhiteNumberAndTheKillingOneDropsAGem) {
  struct Case {
    float health, hit;
    bool dies;
  };
  // The hits fall just under, on and over the health: damage equal to the health already kills.
  for (Case c : {Case{5, 4.9f, false}, Case{5, 5, true}, Case{5, 7.5f, true}}) {
    SCOPED_TRACE(testing::Message() << "health " << c.health << ", hit " << c.hit);
    glm::vec3 at(4, 3, 0);
    EnemyController& e = arena.TakeDummy(at);
    e.health = c.health;
    // The play count runs on across the cases, so each one compares with the count before its own
    // hit.
    int deaths = AudioOutput::Current().playsOf("SFX/enemyDeath");
    e.TakeDamage(c.hit, true);
    EXPECT_EQ(!e.object().activeSelf(), c.dies);
    EXPECT_EQ(e.GetComponent<PoolObject>()->isPooled, c.dies);
    EXPECT_EQ(AudioOutput::Current().playsOf("SFX/enemyDeath"), deaths + (c.dies ? 1 : 0));
    // The enemy can still be read after a killing hit, because the pool switches it off and keeps
    // it.
    EXPECT_EQ(e.knockBackCounter(), e.knockBackTime) << "set also by a killing hit";
    char shown[8];
    // Rounds to the nearest whole number: 4.9 is shown as 5, and 7.5 as 8.
    std::snprintf(shown, sizeof shown, "%d", static_cast<int>(std::lrint(c.hit)));
    auto numbers = NumbersAt(shown, at);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->damageText->color, Color::White());

    int gems = 0;
    Pool* pool = PoolResourceManager::Instance().FindPool("Gem");
    // The first case kills nothing, so there may be no gem pool yet.
    if (pool)
      for (int i = 0; i < pool->rootObj->transform().childCount(); ++i) {
        SceneObject& g = pool->rootObj->transform().GetChild(i).object();
        // The value 2 is the dummy's expToGive, and the gem must lie exactly where the enemy died.
        if (g.activeSelf() && g.transform().position() == at && g.GetComponent<ExpPickup>()->expValue == 2)
          ++gems;
      }
    EXPECT_EQ(gems, c.dies ? 1 : 0);
    // The cases share one spot, so each clears away what it left. Without this the second would
    // find two numbers reading 5 there, its own and the one from the 4.9 hit.
    if (pool) PoolResourceManager::Instance().ReturnObjectsToPoolByPoolName("Gem");
    // A killed enemy is in its pool already; only a survivor has to be given back.
    if (!c.dies) PoolResourceManager::Instance().ReturnObjectToPool(e.object(), true);
    DamageNumberController::instance->PlaceInPool(*numbers[0]);
  }
}

TEST_F(EnemyControllerTest, AHitFlashesItsSpriteWhiteBrieflyAndAPooledCopyComesBackClear) {
  EnemyController& e = arena.TakeDummy({4, 0, 0});
  SpriteRenderer& sprite = *e.object().GetComponentInChildren<SpriteRenderer>();
  // Green and blue are low, which leaves them room to rise by more than 0.5 towards white; red, at
  // 0.5, has no such room.
  const Color texel{0.5f, 0.1f, 0.1f, 1.0f};
  auto drawn = [&] { return QuadOf(sprite).Shade(texel); };
  arena.Step();
  const Color normal = drawn();

  e.TakeDamage(1);
  // The first 0.05 s end within the flash of about 0.08 s, the second at 0.10 s, after it.
  arena.StepSeconds(0.05);
  Color hit = drawn();
  EXPECT_GT(hit.g, normal.g + 0.5f) << "towards white while the flash lasts";
  EXPECT_GT(hit.b, normal.b + 0.5f);
  EXPECT_EQ(hit.a, normal.a);
  arena.StepSeconds(0.05);
  EXPECT_EQ(drawn(), normal) << "back after about 0.08 s";

  e.TakeDamage(1);
  PoolResourceManager::Instance().ReturnObjectToPool(e.object(), true);
  EnemyController& again = arena.TakeDummy({4, 0, 0});
  // The next check means something only if this is the very copy that was flashing.
  ASSERT_EQ(&again, &e);
  // No step has run since it was taken, so the flash must be cleared by the pooling itself and not
  // by a later frame.
  EXPECT_EQ(drawn(), normal) << "a flash cut short by the pool does not stay";
  PoolResourceManager::Instance().ReturnObjectToPool(e.object(), true);
}

TEST_F(EnemyControllerTest, TakenAgainFromItsPoolItIsAFreshEnemyOfItsTemplate) {
  EnemyController& e = arena.TakeDummy({4, 0, 0});
  // Differs from the template's 0, so that a value left over from the first life would show below.
  e.moveSpeed = 3;
  e.TakeDamage(40, true);
  arena.Step(3);  // knocked back: speed negative, counter running
  // 40 and 70 make 110 against a health of 100: it dies in the middle of its knock-back, the state
  // most likely to leak into the next life.
  e.TakeDamage(70, true);
  ASSERT_FALSE(e.object().activeSelf());

  EnemyController& again = arena.TakeDummy({-4, 0, 0});
  ASSERT_EQ(&again, &e) << "last given back, first taken";
  EXPECT_EQ(again.health, 100.0f);
  EXPECT_EQ(again.moveSpeed, 0.0f);
  EXPECT_EQ(again.knockBackCounter(), 0.0f);
  EXPECT_EQ(again.hitCounter(), 0.0f);
  arena.Step();
  EXPECT_EQ(arena.Velocity(again), glm::vec2(0.0f));
}

TEST_F(EnemyControllerTest, ItHitsTheHeroWhenAContactBeginsAndThenPauses) {
  PlayerHealthController& hero = *arena.health;
  float start = hero.currentHealth;
  // Placed right on the hero, who stands at the origin, so that contact begins at once.
  EnemyController& e = arena.TakeDummy({0, 0, 0});  // hitWaitTime 1, damage 3
  arena.Step(2);
  EXPECT_EQ(hero.currentHealth, start - 3);
  auto red = NumbersAt("3", hero.transform().position(), 2.0f / 60);
  ASSERT_EQ(red.size(), 1u) << "at the hero's collider";
  EXPECT_EQ(red[0]->damageText->color, Color::Red());

  // Moving 6 units off ends the contact and coming back begins a new one. Each call lasts
  // framesAway + 2 steps, which the times below are counted from.
  auto leaveAndTouch = [&](int framesAway) {
    e.transform().SetPosition({6, 0, 0});
    arena.Step(framesAway);
    e.transform().SetPosition({0, 0, 0});
    arena.Step(2);
  };
  // 26 + 2 steps are about 0.47 s, less than the hitWaitTime of 1 s.
  leaveAndTouch(26);  // touches again about 0.5 s after the hit
  EXPECT_EQ(hero.currentHealth, start - 3) << "still pausing";
  // Now 68 steps, about 1.13 s, have passed since the hit. The pause is over, so only the lack of
  // a new contact can hold back the damage.
  arena.Step(40);
  EXPECT_EQ(hero.currentHealth, start - 3) << "staying in contact is no new contact";
  leaveAndTouch(2);  // about 1.2 s after the hit
  EXPECT_EQ(hero.currentHealth, start - 6);
}

TEST_F(EnemyControllerTest, ItFacesTheHeroByMirroringItsSpriteOrTurning) {
  struct Case {
    float x;  // the hero stands at x = 0
    // At x = 0 neither side is right; the tie counts as the hero being on the right.
    bool heroOnTheRight;
  };
  for (bool withSprite : {true, false})
    for (Case c : {Case{2, false}, Case{0, true}, Case{-2, true}}) {
      SCOPED_TRACE(testing::Message()
                   << "enemy x " << c.x << (withSprite ? " with" : " without") << " a sprite");
      // At y = 3 it keeps clear of the hero, even in the case where both have the same x.
      EnemyController& e = arena.TakeDummy({c.x, 3, 0});
      SpriteRenderer* sprite = e.object().GetComponentInChildren<SpriteRenderer>();
      sprite->flipX = withSprite && !c.heroOnTheRight;  // the wrong way, for the controller to mend
      // Only the controller's reference is cleared. The renderer stays on the child, so the drawn
      // quad can still be compared.
      if (!withSprite) e.s = nullptr;
      arena.Step();
      if (withSprite) {
        EXPECT_EQ(sprite->flipX, c.heroOnTheRight);
        EXPECT_NEAR(e.transform().eulerAngles().y, 0.0f, 1e-3f);
      } else {
        EXPECT_NEAR(e.transform().eulerAngles().y, c.heroOnTheRight ? 180.0f : 0.0f, 1e-3f);
      }
      // Either way it is drawn alike: the turn about Y mirrors as the sprite's flip does, upright.
      WorldQuad drawn = QuadOf(*sprite);
      EXPECT_EQ(drawn.flipX, c.heroOnTheRight);
      EXPECT_FALSE(drawn.flipY);
      EXPECT_EQ(drawn.angleDegrees, 0.0f);
      // The same copy may serve the next case, so its sprite reference and rotation are put back
      // before it goes to the pool.
      e.s = *sprite;
      e.transform().SetRotation(glm::quat(1, 0, 0, 0));
      PoolResourceManager::Instance().ReturnObjectToPool(e.object(), true);
    }
}

TEST_F(EnemyControllerTest, EnemiesStandStillWhileTheHeroIsDead) {
  EnemyController& e = arena.TakeDummy({5, 0, 0});
  e.chase = true;  // the dummy stands still; this one walks
  e.moveSpeed = 2;
  arena.Step(2);
  arena.hero->object().SetActive(false);
  arena.Step();
  // Noted one step after the hero is switched off, so the enemy has had a frame in which to stop.
  glm::vec3 at = e.transform().position();
  // At speed 2 these 0.5 s would carry a walking enemy a whole unit.
  arena.Step(30);
  EXPECT_EQ(arena.Velocity(e), glm::vec2(0.0f));
  EXPECT_NEAR(glm::length(e.transform().position() - at), 0.0f, 1e-5f);
}

TEST_F(EnemyControllerTest, ADeathBurstsInItsColourAndLeavesAFadingMarkFromPools) {
  DeathEffects& effects = *DeathEffects::instance;
  // Counted before any death, to show at the end that the effects only reuse the objects they
  // began with.
  const int objects = effects.transform().childCount();
  const Color green{0.2f, 0.9f, 0.3f, 1.0f};
  EnemyController& enemy = arena.TakeDummy({3, 2, 0});
  enemy.deathColor = green;
  enemy.TakeDamage(50);
  EXPECT_EQ(effects.burstsPlaying(), 0) << "a hit that does not kill leaves nothing";
  EXPECT_EQ(effects.marksShowing(), 0);
  enemy.TakeDamage(60);
  ASSERT_EQ(effects.burstsPlaying(), 1);
  ASSERT_EQ(effects.marksShowing(), 1);
  const SpriteRenderer& mark = *effects.latestMark();
  EXPECT_EQ(glm::vec2(mark.transform().position()), glm::vec2(3, 2));
  EXPECT_EQ(mark.color.r, green.r);
  EXPECT_LT(mark.color.a, 0.5f) << "faint";
  const ParticleEffect* burst = nullptr;
  // Exactly one burst is playing, so the one live effect among the children is the burst of this
  // death.
  for (int i = 0; i < effects.transform().childCount(); ++i)
    if (auto* fx = effects.transform().GetChild(i).object().GetComponent<ParticleEffect>();
        fx && fx->isAlive())
      burst = fx;
  ASSERT_TRUE(burst);
  ASSERT_GT(burst->particleCount(), 0);
  EXPECT_EQ(burst->ColorOf(burst->particles()[0]).g, green.g) << "in the enemy's colour";
  EXPECT_LT(glm::distance(burst->WorldPosition(burst->particles()[0]), glm::vec2(3, 2)), 0.1f);

  // A copy is needed: mark is a reference to the live renderer, whose alpha goes on falling.
  const float alpha = mark.color.a;
  arena.StepSeconds(1.0);
  EXPECT_EQ(effects.burstsPlaying(), 0) << "short";
  EXPECT_LT(mark.color.a, alpha) << "the mark fades";
  // Together with the second above this is longer than markSeconds, so the mark must have run out.
  arena.StepSeconds(effects.markSeconds);
  EXPECT_EQ(effects.marksShowing(), 0);

  // Many deaths at once reuse the rings: no object is made.
  for (int i = 0; i < 3 * effects.markPool; ++i) arena.TakeDummy({0, 0, 0}).TakeDamage(1000);
  EXPECT_EQ(effects.transform().childCount(), objects);
  EXPECT_EQ(effects.marksShowing(), effects.markPool);
  // No step runs between those deaths, so nothing ends by itself, and the counts stop at the size
  // of each ring.
  EXPECT_EQ(effects.burstsPlaying(), effects.burstPool);
}

TEST_F(EnemyControllerTest, ADeathDropsACoinOfItsValueWithItsDropRate) {
  // Gathers the coins under every root of the scene and counts those of one value, so coins of
  // other values don't matter.
  auto coinsWorth = [&](int value) {
    std::vector<CoinPickup*> coins;
    for (const auto& root : arena.engine().activeScene().roots()) root->GetComponentsInChildren(coins);
    return static_cast<int>(
        std::count_if(coins.begin(), coins.end(), [&](CoinPickup* c) { return c->coinAmount == value; }));
  };
  // Rates of 1 and 0 leave nothing to chance, so a single death settles each case.
  for (float rate : {1.0f, 0.0f}) {
    SCOPED_TRACE(testing::Message() << "drop rate " << rate);
    // The coin of the first pass may still be lying there in the second, so only the difference
    // counts.
    int before = coinsWorth(7);
    EnemyController& e = arena.TakeDummy({3, -2, 0});
    e.coinValue = 7;
    e.coinDropRate = rate;
    e.TakeDamage(100);
    EXPECT_EQ(coinsWorth(7), before + (rate > 0 ? 1 : 0));
  }
}

// A kill beyond the walls (an enemy pushed out) leaves its gem and coin where the hero can go.
TEST_F(EnemyControllerTest, DropsBeyondTheWallsLandInsideTheArena) {
  // Each coordinate is beyond the wall at 15 and is brought back on its own: (17, -16) becomes
  // (15, -15).
  EnemyController& e = arena.TakeDummy({17, -16, 0});
  e.coinDropRate = 1;
  e.coinValue = 5;
  e.TakeDamage(1000);
  arena.Step();
  int drops = 0;
  std::vector<CoinPickup*> coins;
  for (const auto& root : arena.engine().activeScene().roots()) root->GetComponentsInChildren(coins);
  for (CoinPickup* coin : coins) {
    // The value 5, given above, picks this enemy's coin out from others.
    if (coin->coinAmount != 5) continue;
    ++drops;
    EXPECT_EQ(glm::vec2(coin->transform().position()), glm::vec2(15, -15));
  }
  std::vector<Collider2D*> gems;
  // The gem is looked up through its collider, in a tiny circle, so finding it also shows where it
  // lies. The coin may turn up here too, hence the test for ExpPickup.
  PhysicsWorld::Current()->OverlapCircle({15, -15}, 0.01f, Layers::GetMask({"Pickup"}), gems);
  for (Collider2D* gem : gems)
    if (gem->GetComponent<ExpPickup>()) ++drops;
  EXPECT_EQ(drops, 2) << "the coin and the gem, at the nearest point inside";
}

}
}
