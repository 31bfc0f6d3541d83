// The arena's own content together: the wave table's enemies come in, the hero's flame
// missiles shoot them down, and every kill leaves a gem and a white number.

#include <gtest/gtest.h>

#include "arena/EnemyArena.h"
#include "platform/audio/Audio.h"
#include "weapons/ProjectileWeapon.h"

namespace ember::test {
namespace {

TEST(WavesAndMissilesTest, TheFirstWavesComeInAndTheMissilesShootThemDown) {
  Arena arena;
  PlayerController& hero = *PlayerController::instance;
  // The arena scene carries the spawner, the damage numbers and the hero's missiles.
  ASSERT_NE(arena.engine().FindObjectOfType<EnemySpawner>(), nullptr);
  ASSERT_TRUE(DamageNumberController::instance);
  ASSERT_NE(hero.object().GetComponentInChildren<ProjectileWeapon>(), nullptr);
  int deaths = AudioOutput::Current().playsOf("SFX/enemyDeath");

  arena.engine().SetFixedDeltaTime(1.0f / 30);
  arena.Step(20 * 30);
  EXPECT_GT(AudioOutput::Current().playsOf("SFX/enemyDeath"), deaths) << "kills";
  Pool* gems = PoolResourceManager::Instance().FindPool("Gem");
  ASSERT_NE(gems, nullptr);
  EXPECT_GT(gems->objectsInUse, 0) << "gems left where enemies fell";
  EXPECT_GT(PoolResourceManager::Instance().FindPool("Slime")->objectsInUse, 0) << "the first wave is coming";
  EXPECT_TRUE(Log::ErrorLines().empty()) << Log::ErrorLines().front();
}

}
}
