// The hero's health: start, damage, death and revive.

#include <gtest/gtest.h>

#include "arena/EnemyController.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/audio/AudioOutput.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Slider.h"
#include "pool/Pool.h"
#include "pool/PoolResourceManager.h"
#include "progression/PlayerStatController.h"
#include "progression/SFXManager.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

TEST(PlayerHealthControllerTest, StartsFromTheTableAndTheProfile) {
  Arena arena([](myPlayerModel& pm) { pm.血量 = 20; });
  PlayerHealthController& h = *PlayerHealthController::instance;
  EXPECT_FLOAT_EQ(h.currentHealth, 120);
  EXPECT_FLOAT_EQ(h.maxHealth, 120);
  EXPECT_FLOAT_EQ(h.healthSlider->maxValue(), 120);
  EXPECT_FLOAT_EQ(h.healthSlider->value(), 120);
}

TEST(PlayerHealthControllerTest, AHurtFlashesTheHeroRedAndPlaysItsSoundButDeathDoesNot) {
  Arena arena;
  PlayerHealthController& h = *PlayerHealthController::instance;
  SpriteRenderer& sprite = *h.object().GetComponentInChildren<SpriteRenderer>();
  const Color texel{0.8f, 0.8f, 0.8f, 1.0f};
  const Color normal = QuadOf(sprite).Shade(texel);
  int hurts = AudioOutput::Current().playsOf("SFX/heroHurt");

  h.TakeDamage(10);
  Color hurt = QuadOf(sprite).Shade(texel);
  EXPECT_GT(hurt.r, hurt.g + 0.3f) << "red while hurt";
  EXPECT_EQ(AudioOutput::Current().playsOf("SFX/heroHurt"), hurts + 1);
  arena.StepSeconds(0.3);
  EXPECT_EQ(QuadOf(sprite).Shade(texel), normal);

  h.TakeDamage(h.currentHealth);
  EXPECT_EQ(AudioOutput::Current().playsOf("SFX/heroHurt"), hurts + 1) << "death has its own sound";
}

TEST(SFXManagerTest, AFewStartsOfOneSoundPerFrameAndTheRestAreDropped) {
  Arena arena;
  SFXManager& sfx = *SFXManager::instance;
  AudioOutput& out = AudioOutput::Current();
  int hits = out.playsOf("SFX/enemyHit"), deaths = out.playsOf("SFX/enemyDeath");
  for (int i = 0; i < 10; ++i) sfx.PlaySFXPitched(1);
  sfx.PlaySFX(0);
  EXPECT_EQ(out.playsOf("SFX/enemyHit"), hits + SFXManager::kMaxStartsPerFrame);
  EXPECT_EQ(out.playsOf("SFX/enemyDeath"), deaths + 1) << "each sound has its own allowance";

  arena.Step();
  std::size_t before = out.recentPlays().size();
  sfx.PlaySFXPitched(1);
  arena.Step();
  sfx.PlaySFXPitched(1);
  EXPECT_EQ(out.playsOf("SFX/enemyHit"), hits + SFXManager::kMaxStartsPerFrame + 2)
      << "a new frame, a new allowance";
  auto recent = out.recentPlays().subspan(before);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_NE(recent[0].pitch, recent[1].pitch) << "two plays in quick succession, two pitches";
}

TEST(PlayerHealthControllerTest, AHitToExactlyZeroKillsAndAReviveRestoresTheStart) {
  Arena arena;
  PlayerHealthController& h = *PlayerHealthController::instance;
  h.TakeDamage(30);
  EXPECT_FLOAT_EQ(h.healthSlider->value(), 70);
  EXPECT_TRUE(h.object().activeSelf());
  int deathSounds = AudioOutput::Current().playsOf("SFX/heroDeath");
  h.TakeDamage(70);
  EXPECT_FALSE(h.object().activeSelf());
  EXPECT_EQ(AudioOutput::Current().playsOf("SFX/heroDeath"), deathSounds + 1);
  EXPECT_NE(arena.engine().activeScene().Find("HeroDeath(Clone)"), nullptr)
      << "the death effect at the hero's place";

  h.maxHealth = 150;  // as if bought during the run
  h.血量复原();
  EXPECT_TRUE(h.object().activeSelf());
  EXPECT_FLOAT_EQ(h.currentHealth, 100);
  EXPECT_FLOAT_EQ(h.maxHealth, 100);
}

TEST(PlayerHealthControllerTest, AHeartFromADyingEnemyHealsUpToTheMaximumAndNoFurther) {
  Arena arena;
  arena.StopEnemies();
  PlayerHealthController& h = *PlayerHealthController::instance;
  PoolResourceManager& pools = PoolResourceManager::Instance();
  h.heartDropRate = 1.0f;
  SceneObject* slime = arena.content().LoadTemplate("Enemies/Slime");
  ASSERT_NE(slime, nullptr);
  SceneObject* enemy = pools.GetObjectFromPool(*slime, true, 1, true);
  ASSERT_NE(enemy, nullptr);
  enemy->transform().SetPosition({4, 0, 0});
  arena.Step(1);
  enemy->GetComponent<EnemyController>()->TakeDamage(1000);
  Pool* hearts = pools.FindPool("Heart");
  ASSERT_NE(hearts, nullptr) << "the kill left a heart";
  ASSERT_EQ(hearts->objectsInUse, 1);

  h.TakeDamage(30);
  PlayerController::instance->transform().SetPosition({4, 0, 0});  // onto the heart
  arena.Step(3);
  EXPECT_FLOAT_EQ(h.currentHealth, 70 + 20);
  EXPECT_FLOAT_EQ(h.healthSlider->value(), 90);
  EXPECT_EQ(hearts->objectsInUse, 0) << "collected once, back in its pool";

  h.MaybeDropHeart({4, 0, 0});
  arena.Step(3);
  EXPECT_FLOAT_EQ(h.currentHealth, 100) << "not past the maximum";
  EXPECT_FLOAT_EQ(h.healthSlider->value(), 100);

  // A heart left lying goes with the pools that a revive clears.
  h.MaybeDropHeart({-8, -8, 0});
  arena.Step(1);
  ASSERT_EQ(hearts->objectsInUse, 1);
  pools.DestroyAllObjectsAndClearPool();
  arena.Step(1);
  EXPECT_EQ(pools.FindPool("Heart"), nullptr);
  h.TakeDamage(10);
  PlayerController::instance->transform().SetPosition({-8, -8, 0});
  arena.Step(3);
  EXPECT_FLOAT_EQ(h.currentHealth, 90) << "nothing left there to heal";
}

}
}
