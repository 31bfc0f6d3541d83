#pragma once
// The enemies that come beside the spawner's wave table, by run time: spans in which a kind
// (a ranged enemy, an elite of a melee kind) is spawned at its own rhythm, and bosses that
// enter once each at a set time. They come in where the spawner's enemies do (its spawn
// rectangle's border, inside the walls) and stop with it while the hero is down. Stress mode
// (the spawner's `stressCount`) leaves them out: it fills the arena itself.
//
// An elite is an enemy of the span's kind made stronger as it is taken, by the multipliers
// below (content values): health, experience, size and a tint.

#include <optional>
#include <vector>

#include "arena/怪物品级.h"
#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

class EnemySpawner;

/// A span of run time [from, to) in which one kind is spawned every `timeBetweenSpawns` seconds.
struct TimedWave {
  ember::Ref<ember::SceneObject> enemyToSpawn;
  /// 普通怪 or 精英怪 (then made an elite at each spawn).
  怪物品级 品级 = 怪物品级::普通怪;
  float from = 0.0f;
  float to = 1.0e9f;
  float timeBetweenSpawns = 5.0f;

  template <class V>
  void Reflect(V& v) {
    v("enemyToSpawn", enemyToSpawn, ember::Required);
    v("品级", 品级);
    v("from", from, ember::Required(ember::AtLeast(0, 36000)));
    v("to", to, ember::AtLeast(0, 1e9));  // 1e9: to the end of the run
    v("timeBetweenSpawns", timeBetweenSpawns, ember::Required(ember::Above(0, 3600)));
  }
};

/// A boss that enters once, `at` seconds of run time.
struct BossEntry {
  ember::Ref<ember::SceneObject> enemyToSpawn;
  float at = 600.0f;

  template <class V>
  void Reflect(V& v) {
    v("enemyToSpawn", enemyToSpawn, ember::Required);
    v("at", at, ember::Required(ember::AtLeast(0, 36000)));
  }
};

class GradedWaves : public ember::Component {
 public:
  std::vector<TimedWave> waves;
  std::vector<BossEntry> bosses;
  float eliteHealth = 5.0f;
  float eliteExp = 5.0f;
  float eliteScale = 1.5f;
  ember::Color eliteTint{1.0f, 0.55f, 0.45f, 1.0f};

  void Start() override;
  void Update() override;

  /// Takes an enemy of `kind` from its pool at `at`, an elite when `grade` says so.
  ember::SceneObject* Spawn(const ember::SceneObject& kind, 怪物品级 grade, glm::vec3 at);

  template <class V>
  void Reflect(V& v) {
    v("waves", waves);
    v("bosses", bosses);
    v("eliteHealth", eliteHealth, ember::Above(0, 1e6));
    v("eliteExp", eliteExp, ember::Above(0, 1e6));  // an elite's gem is worth something
    v("eliteScale", eliteScale, ember::Above(0, 100));
    v("eliteTint", eliteTint);
  }
  /// A wave ends after it starts: one whose `to` is not past its `from` never spawns.
  std::optional<ember::FieldProblem> CheckFields() const;
  /// Each wave and boss spawns an enemy; a boss's is of grade BOSS.
  std::optional<ember::FieldProblem> CheckPlaced() const;

 private:
  ember::Ref<EnemySpawner> spawner_;
  /// Seconds until each wave's next spawn, and which bosses have come.
  std::vector<float> counters_;
  std::vector<bool> bossCame_;
};
