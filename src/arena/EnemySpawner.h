#pragma once
// Brings enemies into the arena from a table of waves. The spawner walks through the table by
// run time; after the last wave it enters the last one again and again, spawning it ten times
// a second. Each enemy is placed at a random point on the border of a rectangle whose corner
// markers travel with the spawner, which follows the hero, so enemies come in from just
// outside the view. Near a wall part of that border lies beyond it: enemies then come from the
// parts inside, so that none walks in over a wall and none dies where its drops are out of reach.
//
// Stress mode (benchmarks): with `stressCount` > 0 the spawner ignores the wave timing and the
// one-spawn-per-frame rule and tops the arena up to that many active enemies every frame. It
// places them on the points of a grid around the hero beyond the rectangle's corners, nearest
// first, so that thousands of enemies start apart (as the benchmark's physics baseline does);
// replacements come from a fixed band just beyond the first fill. Stress mode is a benchmark:
// its crowd is larger than the arena holds, so its points are not kept inside the walls.
// With `stressRanged` set, a tenth of the crowd are ranged enemies of that template (their
// bullets fly too), the rest the current wave's enemy.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "arena/WaveInfo.h"
#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

class EnemySpawner : public ember::Component {
 public:
  /// The wave table, in order; at least one wave.
  std::vector<WaveInfo> waves;
  /// Opposite corners of the spawn rectangle (children of the spawner), read at each spawn.
  ember::Ref<ember::SceneObject> minSpawn;
  ember::Ref<ember::SceneObject> maxSpawn;
  /// Enemies to keep alive in stress mode; 0 is off.
  int stressCount = 0;
  /// Stress mode's ranged enemy (set by the stress mode, not by content); none: melee only.
  ember::Ref<ember::SceneObject> stressRanged;

  void Start() override;
  void Update() override;

  /// Moves to the next wave (the last one again once the table is exhausted) and drops the
  /// pools that have nothing in use.
  void GoToNextWave();
  /// A random point on the border of the spawn rectangle inside the arena, z = 0: uniform on
  /// the whole border, drawn again on the parts inside the walls when it falls beyond them.
  glm::vec3 SelectSpawnPoint() const;

  int currentWave() const { return currentWave_; }
  float waveCounter() const { return waveCounter_; }
  float spawnCounter() const { return spawnCounter_; }

  /// Each wave spawns an enemy.
  std::optional<ember::FieldProblem> CheckPlaced() const;

  template <class V>
  void Reflect(V& v) {
    v("waves", waves);
    v("minSpawn", minSpawn);
    v("maxSpawn", maxSpawn);
    v("stressCount", stressCount, ember::Between(0, 100000));
  }

 private:
  void Spawn(const WaveInfo& wave, bool stress);
  /// Stress mode: tops the active enemies made by `kind` (counted by `active`) up to `count`.
  template <class Count>
  void StressFill(const ember::SceneObject& kind, int count, Count active);
  /// A point on the parts of the rectangle's border inside the arena, or, when there are none,
  /// the nearest point inside to `drawn` that is not on the hero.
  glm::vec3 PointOnBorderInsideArena(glm::vec3 min, glm::vec3 max, glm::vec3 drawn) const;
  /// The last resort keeps at least this far from the hero, in world units.
  static constexpr float kNearestToHero = 3.0f;
  /// Stress mode: the next grid point around the spawner (see the header comment).
  glm::vec3 StressSpawnPoint();

  /// The hero's object, from PlayerHealthController at the start step.
  ember::Ref<ember::SceneObject> target_;
  int currentWave_ = -1;
  /// Seconds left in the current wave, and until the next spawn.
  float waveCounter_ = 0.0f;
  float spawnCounter_ = 0.0f;
  /// Stress mode: grid points as offsets from the hero, nearest first (made once, for twice
  /// `stressCount`), and the index of the next one of the first fill.
  std::vector<glm::vec2> stressSpots_;
  std::size_t nextStressSpot_ = 0;
  int stressSpotsFor_ = 0;
};
