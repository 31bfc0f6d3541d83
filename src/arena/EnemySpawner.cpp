#include "arena/EnemySpawner.h"

#include <algorithm>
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

glm::vec3 EnemySpawner::StressSpawnPoint() {
  glm::vec3 centre = transform().position();
  if (stressSpotsFor_ != stressCount) {
    stressSpotsFor_ = stressCount;
    // Spacing 0.8: wider than any two of the small enemies the stress mode fills the arena with.
    constexpr float kSpacing = 0.8f;
    glm::vec3 min = minSpawn ? minSpawn->transform().localPosition() : glm::vec3(0.0f);
    glm::vec3 max = maxSpawn ? maxSpawn->transform().localPosition() : glm::vec3(0.0f);
    float inner = glm::length(glm::vec2(max - min)) * 0.5f;
    int half =
        static_cast<int>(std::sqrt(2.0f * static_cast<float>(stressCount)) * 0.6f + inner / kSpacing) + 2;
    stressSpots_.clear();
    for (int y = -half; y <= half; ++y)
      for (int x = -half; x <= half; ++x)
        if (glm::vec2 p(static_cast<float>(x) * kSpacing, static_cast<float>(y) * kSpacing);
            glm::length(p) >= inner)
          stressSpots_.push_back(p);
    std::stable_sort(stressSpots_.begin(), stressSpots_.end(),
                     [](glm::vec2 a, glm::vec2 b) { return glm::dot(a, a) < glm::dot(b, b); });
    nextStressSpot_ = 0;
  }
  // After the first fill, enemies that replace the killed ones go to the points further out.
  glm::vec2 spot = stressSpots_[nextStressSpot_++ % stressSpots_.size()];
  spot += glm::vec2(Random::Range(-0.05f, 0.05f), Random::Range(-0.05f, 0.05f));
  return {centre.x + spot.x, centre.y + spot.y, 0.0f};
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
