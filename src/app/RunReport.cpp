#include "app/RunReport.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>

#include "arena/EnemyController.h"
#include "arena/LevelManager.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "progression/CoinController.h"
#include "progression/ExperienceLevelController.h"
#include "weapons/Weapon.h"

namespace app {

using Json = nlohmann::ordered_json;

double PeakRssMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

namespace {

Json FrameJson(const FrameStats* stats) {
  Json out = {{"mean", 0.0}, {"p50", 0.0}, {"p99", 0.0}, {"max", 0.0}};
  if (!stats || stats->frameMs.empty()) return out;
  std::vector<float> ms = stats->frameMs;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
  out["mean"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  out["p50"] = at(0.5);
  out["p99"] = at(0.99);
  out["max"] = ms.back();
  return out;
}

Json HeroJson() {
  PlayerController* hero = PlayerController::instance.get();
  if (!hero) return nullptr;
  glm::vec3 p = hero->transform().position();
  Json out = {{"x", p.x}, {"y", p.y}};
  if (auto* health = PlayerHealthController::instance.get()) {
    out["health"] = health->currentHealth;
    out["maxHealth"] = health->maxHealth;
  }
  out["alive"] = hero->object().activeSelf();
  out["moveSpeed"] = hero->moveSpeed;
  out["pickupRange"] = hero->pickupRange;
  return out;
}

Json WeaponsJson() {
  Json list = Json::array();
  PlayerController* hero = PlayerController::instance.get();
  if (!hero) return list;
  for (const auto* weapons : {&hero->assignedWeapons, &hero->fullyLevelledprivateWeapons})
    for (const auto& w : *weapons)
      if (w) list.push_back({{"name", w->object().name}, {"level", w->weaponLevel}});
  return list;
}

void AddRunKeys(Json& report) {
  if (auto* level = LevelManager::instance.get()) report["runTimer"] = level->timer();
  if (auto* xp = ExperienceLevelController::instance.get()) {
    report["level"] = xp->currentLevel;
    report["levelUps"] = xp->levelUps();
    report["experience"] = xp->currentExperience;
  }
  if (auto* coins = CoinController::instance.get()) {
    report["coins"] = coins->currentCoins;
    report["coinsCollected"] = coins->coinsCollected();
  }
  report["kills"] = EnemyController::kills();
  if (auto* health = PlayerHealthController::instance.get()) {
    report["deaths"] = health->deaths();
    report["revives"] = health->revives();
  }
}

}

std::string BuildRunReport(const ReportInputs& in) {
  Json report;
  report["backend"] = in.backend;
  report["scene"] = in.scene;
  report["frames"] = in.frames;
  report["simulatedSeconds"] = in.simulatedSeconds;
  report["wallSeconds"] = in.wallSeconds;
  AddRunKeys(report);
  report["hero"] = HeroJson();
  report["weapons"] = WeaponsJson();
  report["enemiesActive"] = EnemyController::activeCount();
  report["peakEnemiesActive"] = in.peakEnemiesActive;
  report["objects"] = ember::Engine::Exists() ? ember::Engine::Current().objectCount() : 0;
  report["frameMs"] = FrameJson(in.frameStats);
  report["peakRssMB"] = PeakRssMB();
  report["errors"] = ember::Log::ErrorLines();
  return report.dump(2);
}

}
