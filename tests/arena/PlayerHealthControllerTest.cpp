// The hero's health: start, damage, death and revive.

#include <gtest/gtest.h>

#include "arena/PlayerHealthController.h"
#include "platform/audio/AudioOutput.h"
#include "platform/ui/Slider.h"
#include "progression/PlayerStatController.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

// Follows the hero's health from the start of a run through damage and death to a revive, reading
// the component and its slider side by side. The starting maximum is the table's 100 plus the
// profile's points, here 20.
TEST(PlayerHealthControllerTest, StartsFromTheTableAndTheProfile) {
  Arena arena([](myPlayerModel& pm) { pm.血量 = 20; });
  PlayerHealthController& h = *PlayerHealthController::instance;
  EXPECT_FLOAT_EQ(h.currentHealth, 120);
  EXPECT_FLOAT_EQ(h.maxHealth, 120);
  EXPECT_FLOAT_EQ(h.healthSlider->maxValue(), 120);
  EXPECT_FLOAT_EQ(h.healthSlider->value(), 120);
}

TEST(PlayerHealthControllerTest, AHitToExactlyZeroKillsAndAReviveRestoresTheStart) {
  Arena arena;
  PlayerHealthController& h = *PlayerHealthController::instance;
  h.TakeDamage(30);
  EXPECT_FLOAT_EQ(h.healthSlider->value(), 70);
  EXPECT_TRUE(h.object().activeSelf());
  int deathSounds = AudioOutput::Current().playsOf("SFX/heroDeath");
  // After the hit of 30 exactly 70 are left, so this hit ends at 0 and not below: death must not
  // wait for a negative health.
  h.TakeDamage(70);
  EXPECT_FALSE(h.object().activeSelf());
  EXPECT_EQ(AudioOutput::Current().playsOf("SFX/heroDeath"), deathSounds + 1);
  EXPECT_NE(arena.engine().activeScene().Find("HeroDeath(Clone)"), nullptr)
      << "the death effect at the hero's place";

  h.maxHealth = 150;  // as if bought during the run
  h.血量复原();
  EXPECT_TRUE(h.object().activeSelf());
  // The revive goes back to the starting 100, not to the raised maximum of 150.
  EXPECT_FLOAT_EQ(h.currentHealth, 100);
  EXPECT_FLOAT_EQ(h.maxHealth, 100);
}

}
}
