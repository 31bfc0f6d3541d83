/*
 * Spawns extra enemies and bosses by LevelManager's run clock, at points chosen by the
 * EnemySpawner. Start makes one countdown per wave and one flag per boss, and Update reaches them
 * by list position, so both content lists must keep their length and order once Start has run.
 * Each spawn passes through Spawn, which takes a pooled object, places it and strengthens it when
 * the grade asks for an elite.
 */
#include "arena/GradedWaves.h"

#include <cstdio>

#include "arena/EnemyController.h"
#include "arena/EnemySpawner.h"
#include "arena/LevelManager.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"

using namespace ember;

EMBER_COMPONENT(GradedWaves);

std::optional<FieldProblem> GradedWaves::CheckFields() const {
  for (std::size_t i = 0; i < waves.size(); ++i)
    if (waves[i].to <= waves[i].from) {
      char found[96];
      std::snprintf(found, sizeof found, "after its from of %g, found %g", double(waves[i].from),
                    double(waves[i].to));
      return FieldProblem{"waves/" + std::to_string(i) + "/to", std::string("a wave ends ") + found};
    }
  return std::nullopt;
}

std::optional<FieldProblem> GradedWaves::CheckPlaced() const {
  if (auto problem = EachSpawnsAnEnemy(waves, "waves")) return problem;
  return EachSpawnsAnEnemy(bosses, "bosses", true);
}

void GradedWaves::Start() {
  spawner_ = FindObjectOfType<EnemySpawner>();
  counters_.assign(waves.size(), 0.0f);
  bossCame_.assign(bosses.size(), false);
}

SceneObject* GradedWaves::Spawn(const SceneObject& kind, 怪物品级 grade, glm::vec3 at) {
  SceneObject* taken = PoolResourceManager::Instance().GetObjectFromPool(kind, true, 1, true);
  if (!taken) return nullptr;
  taken->transform().SetPosition(at);
  if (grade == 怪物品级::精英怪)
    if (auto* controller = taken->GetComponent<EnemyController>())
      controller->MakeElite(eliteHealth, eliteExp, eliteScale, eliteTint);
  return taken;
}

void GradedWaves::Update() {
  EnemySpawner* spawner = spawner_.get();
  PlayerHealthController* hero = PlayerHealthController::instance.get();
  if (!spawner || !spawner->object().activeInHierarchy() || spawner->stressCount > 0) return;
  LevelManager* level = LevelManager::instance.get();
  if (!hero || !hero->object().activeInHierarchy() || !level) return;
  float now = static_cast<float>(level->timer());
  float dt = Time::deltaTime;
  for (std::size_t i = 0; i < waves.size(); ++i) {
    const TimedWave& wave = waves[i];
    if (now < wave.from || now >= wave.to || !wave.enemyToSpawn) continue;
    // The countdown starts at 0 and runs only inside the span, so the first enemy comes on the
    // span's first frame. With a rhythm of 5 the next follows about 5 s later; a long frame still
    // yields one enemy, since the counter is reset, not added to.
    counters_[i] -= dt;
    if (counters_[i] > 0.0f) continue;
    counters_[i] = wave.timeBetweenSpawns;
    Spawn(*wave.enemyToSpawn, wave.品级, spawner->SelectSpawnPoint());
  }
  for (std::size_t i = 0; i < bosses.size(); ++i)
    if (!bossCame_[i] && now >= bosses[i].at && bosses[i].enemyToSpawn) {
      // Marked before the spawn, so a boss whose pool gives nothing is not tried again on the next
      // frame.
      bossCame_[i] = true;
      Spawn(*bosses[i].enemyToSpawn, 怪物品级::BOSS, spawner->SelectSpawnPoint());
    }
}
