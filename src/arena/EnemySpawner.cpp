#include "arena/EnemySpawner.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "arena/EnemyController.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"

using namespace ember;

EMBER_COMPONENT(EnemySpawner);

void EnemySpawner::Start() {
  if (PlayerHealthController* hero = PlayerHealthController::instance.get()) target_ = hero->object();
  currentWave_ = -1;
  GoToNextWave();
}

void EnemySpawner::GoToNextWave() {
  PoolResourceManager::Instance().DestroyEmptyPools();
  ++currentWave_;
  if (currentWave_ >= static_cast<int>(waves.size())) {
    currentWave_ = static_cast<int>(waves.size()) - 1;
    if (currentWave_ < 0) return;
    waves[currentWave_].timeBetweenSpawns = 0.1f;
  }
  waveCounter_ = waves[currentWave_].waveLength;
  spawnCounter_ = waves[currentWave_].timeBetweenSpawns;
}

void EnemySpawner::Update() {
  SceneObject* hero = target_.get();
  bool valid = currentWave_ >= 0 && currentWave_ < static_cast<int>(waves.size());

  if (stressCount > 0) {
    if (valid && waves[currentWave_].enemyToSpawn)
      while (EnemyController::activeCount() < stressCount) {
        int before = EnemyController::activeCount();
        Spawn(waves[currentWave_], true);
        if (EnemyController::activeCount() == before) break;  // not an enemy template
      }
  } else if (hero && hero->activeInHierarchy() && valid) {
    float dt = Time::deltaTime;
    waveCounter_ -= dt;
    if (waveCounter_ <= 0.0f) GoToNextWave();
    spawnCounter_ -= dt;
    if (spawnCounter_ <= 0.0f) {
      // A reset, not an addition: time beyond zero is dropped, one spawn per frame at most.
      spawnCounter_ = waves[currentWave_].timeBetweenSpawns;
      Spawn(waves[currentWave_], false);
    }
  }

  if (hero) transform().SetPosition(hero->transform().position());
}

void EnemySpawner::Spawn(const WaveInfo& wave, bool stress) {
  SceneObject* enemy =
      PoolResourceManager::Instance().GetObjectFromPool(wave.enemyToSpawn.get(), true, 1, true);
  if (enemy) enemy->transform().SetPosition(stress ? StressSpawnPoint() : SelectSpawnPoint());
}

glm::vec3 EnemySpawner::StressSpawnPoint() const {
  // Thousands of enemies on the rectangle's border would lie on top of one another; a ring
  // 5 units deep beyond the rectangle's corners gives them room, as the physics baseline has.
  glm::vec3 centre = transform().position();
  glm::vec3 min = minSpawn ? minSpawn->transform().position() : centre;
  glm::vec3 max = maxSpawn ? maxSpawn->transform().position() : centre;
  float inner = glm::length(glm::vec2(max - min)) * 0.5f;
  float angle = Random::Range(0.0f, 6.2831853f);
  float radius = Random::Range(inner, inner + 5.0f);
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0.0f};
}

glm::vec3 EnemySpawner::SelectSpawnPoint() const {
  glm::vec3 min = minSpawn ? minSpawn->transform().position() : transform().position();
  glm::vec3 max = maxSpawn ? maxSpawn->transform().position() : transform().position();
  glm::vec3 point(0.0f);
  if (Random::value() > 0.5f) {
    point.y = Random::Range(min.y, max.y);
    point.x = Random::value() > 0.5f ? max.x : min.x;
  } else {
    point.x = Random::Range(min.x, max.x);
    point.y = Random::value() > 0.5f ? max.y : min.y;
  }
  return point;
}
