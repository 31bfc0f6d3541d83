// The arena's own content together: the wave table's enemies come in, the hero's flame
// missiles shoot them down, and every kill leaves a gem and a white number.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "arena/EnemyArena.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "weapons/ProjectileWeapon.h"

namespace ember::test {
namespace {

TEST(WavesAndMissilesTest, TheFirstWavesComeInAndTheMissilesShootThemDown) {
  Arena arena;
  PlayerController& hero = *PlayerController::instance;
  // Until the arena scene carries them, the test adds the spawner, the numbers and the missiles.
  if (!arena.engine().FindObjectOfType<EnemySpawner>())
    arena.BuildScene(R"({"objects": [{"template": "Arena/EnemySpawner"}]})");
  if (!DamageNumberController::instance) arena.BuildScene(std::string(kDamageNumbersJson));
  if (!hero.object().GetComponentInChildren<ProjectileWeapon>()) {
    std::ifstream file(arena.content().root() / "resources/Weapons/ProjectileWeaponStats.json");
    nlohmann::ordered_json missiles = {{"name", "Missiles"},
                                       {"components", {nlohmann::ordered_json::parse(file)}}};
    arena.BuildScene(nlohmann::ordered_json{{"objects", {missiles}}}.dump());
    arena.Object("Missiles").transform().SetParent(&hero.transform(), false);
  }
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
