#pragma once

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

/// One wave of the spawner's table, as authored in content.
struct WaveInfo {
  /// The enemy template of this wave (it carries an EnemyController).
  ember::Ref<ember::SceneObject> enemyToSpawn;
  /// Seconds the wave lasts.
  float waveLength = 10.0f;
  /// Seconds between two spawns. The spawner sets the last wave's to 0.1 once the table is
  /// exhausted, for the rest of the run.
  float timeBetweenSpawns = 1.0f;

  template <class V>
  void Reflect(V& v) {
    v("enemyToSpawn", enemyToSpawn, ember::Required);
    v("waveLength", waveLength, ember::Required(ember::Above(0, 36000)));
    v("timeBetweenSpawns", timeBetweenSpawns, ember::Required(ember::Above(0, 3600)));
  }
};
