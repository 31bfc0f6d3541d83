// The arena's own content together: the wave table's enemies come in, the first hero's thrown
// axes cut them down, and every kill leaves a gem and a white number.

#include <gtest/gtest.h>

#include "arena/EnemyArena.h"
#include "platform/audio/AudioOutput.h"
#include "progression/ExperienceLevelController.h"
#include "weapons/WeaponThrower.h"

namespace ember::test {
namespace {

TEST(WavesAndAxesTest, TheFirstWavesComeInAndTheAxesCutThemDown) {
  Arena arena;
  PlayerController& hero = *PlayerController::instance;
  // The arena scene carries the spawner, the damage numbers and the first hero's axes.
  ASSERT_NE(arena.engine().FindObjectOfType<EnemySpawner>(), nullptr);
  ASSERT_TRUE(DamageNumberController::instance);
  ASSERT_NE(hero.object().GetComponentInChildren<WeaponThrower>(), nullptr);
  int deaths = AudioOutput::Current().playsOf("SFX/enemyDeath");

  arena.engine().SetFixedDeltaTime(1.0f / 30);
  arena.Step(20 * 30);
  EXPECT_GT(AudioOutput::Current().playsOf("SFX/enemyDeath"), deaths) << "kills";
  Pool* gems = PoolResourceManager::Instance().FindPool("Gem");
  ASSERT_NE(gems, nullptr);
  auto& experience = *ExperienceLevelController::instance;
  EXPECT_TRUE(gems->objectsInUse > 0 || experience.currentExperience > 0 || experience.currentLevel > 1)
      << "gems left where enemies fell, or already collected";
  EXPECT_GT(PoolResourceManager::Instance().FindPool("Slime")->objectsInUse, 0) << "the first wave is coming";
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

}
}
