#include "arena/EnemySpawner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "arena/ArenaBounds.h"
#include "arena/EnemyController.h"
#include "arena/EnemyShooter.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "pool/PoolResourceManager.h"

using namespace ember;

EMBER_COMPONENT(EnemySpawner);

std::optional<FieldProblem> EnemySpawner::CheckPlaced() const {
  return EachSpawnsAnEnemy(waves, "waves");
}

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
    if (SceneObject* ranged = stressRanged.get())
      StressFill(*ranged, stressCount / 10, [] { return EnemyShooter::activeCount(); });
    if (valid && waves[currentWave_].enemyToSpawn)
      StressFill(*waves[currentWave_].enemyToSpawn, stressCount, [] { return EnemyController::activeCount(); });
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

template <class Count>
void EnemySpawner::StressFill(const SceneObject& kind, int count, Count active) {
  while (active() < count) {
    int before = active();
    SceneObject* enemy = PoolResourceManager::Instance().GetObjectFromPool(kind, true, 1, true);
    if (enemy) enemy->transform().SetPosition(StressSpawnPoint());
    if (active() == before) break;  // not a template of that kind
  }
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
  // The first fill takes the nearest points in order. Enemies that replace the killed ones go to
  // a random point of the band just beyond it, the same band all run long, so that the crowd's
  // shape (and what a frame costs) settles instead of drifting outwards.
  auto randomIn = [](std::size_t from, std::size_t to) {  // [from, to), to > from
    return std::min(to - 1, from + static_cast<std::size_t>(Random::value() * static_cast<float>(to - from)));
  };
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(stressCount), stressSpots_.size());
  std::size_t index;
  if (nextStressSpot_ < n)
    index = nextStressSpot_++;
  else if (std::size_t end = std::min(stressSpots_.size(), 2 * n); end > n)
    index = randomIn(n, end);
  else
    index = randomIn(0, stressSpots_.size());
  glm::vec2 spot = stressSpots_[index];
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
  if (ArenaBounds::Contains(point)) return point;
  return PointOnBorderInsideArena(min, max, point);
}

glm::vec3 EnemySpawner::PointOnBorderInsideArena(glm::vec3 min, glm::vec3 max, glm::vec3 drawn) const {
  // The rectangle's four sides, each clipped to the arena: a side is a fixed coordinate on one
  // axis and a range on the other.
  struct Side {
    bool vertical;
    float fixed, from, to;
  };
  const float h = ArenaBounds::kHalfSize;
  std::array<Side, 4> sides{{{true, min.x, min.y, max.y},
                             {true, max.x, min.y, max.y},
                             {false, min.y, min.x, max.x},
                             {false, max.y, min.x, max.x}}};
  float total = 0.0f;
  for (Side& side : sides) {
    side.from = std::max(side.from, -h);
    side.to = std::min(side.to, h);
    if (std::abs(side.fixed) > h || side.to < side.from) side.to = side.from;  // nothing inside
    total += side.to - side.from;
  }
  if (total > 0.0f) {
    float along = Random::Range(0.0f, total);
    for (const Side& side : sides) {
      float length = side.to - side.from;
      if (length <= 0.0f) continue;
      if (along <= length || &side == &sides.back()) {
        float at = std::min(side.from + along, side.to);
        return side.vertical ? glm::vec3(side.fixed, at, 0.0f) : glm::vec3(at, side.fixed, 0.0f);
      }
      along -= length;
    }
  }
  // The whole border lies beyond the walls (a rectangle wider than the arena): the nearest point
  // inside, unless that is where the hero stands; then the arena's corner farthest from him.
  glm::vec3 centre = transform().position();
  glm::vec3 point = ArenaBounds::Clamp(drawn);
  point.z = 0.0f;
  if (glm::length(glm::vec2(point - centre)) < kNearestToHero)
    point = {centre.x > 0.0f ? -h : h, centre.y > 0.0f ? -h : h, 0.0f};
  return point;
}
