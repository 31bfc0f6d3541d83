#pragma once
// Stress mode for benchmarks and soak runs: the arena keeps N enemies alive around the hero,
// the hero carries every weapon at its last level and cannot die.

namespace app {

/// Puts the running arena into stress mode. False when the scene has no spawner or no hero.
bool EnterStressMode(int enemies);
/// Called before every frame in stress mode: keeps the hero alive; every thirtieth call,
/// counting the one EnterStressMode makes, collects the drops lying anywhere in the arena; and
/// keeps the run unfrozen (a level-up, also one the collection caused, is skipped at once), so
/// that every frame simulates the crowd.
void StressStep();

}
