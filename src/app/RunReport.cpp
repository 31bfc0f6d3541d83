#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "arena/EnemyController.h"
#include "arena/LevelManager.h"
#include "arena/PlayerController.h"
#include "arena/EnemyShooter.h"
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

void FrameStats::Add(double seconds) {
  double ms = seconds * 1000.0;
  if (!(ms >= 0.0)) ms = 0.0;  // NaN or negative: a frame of no time
  ++count_;
  sumMs_ += ms;
  maxMs_ = std::max(maxMs_, ms);
  double position = ms > kLowestMs ? std::log10(ms / kLowestMs) * kBinsPerDecade : 0.0;
  auto bin = static_cast<std::size_t>(std::min(position, static_cast<double>(bins_.size() - 1)));
  ++bins_[bin];
}

double FrameStats::PercentileMs(double q) const {
  if (count_ == 0) return 0.0;
  // The rank of the frame asked for, as a sorted list of every frame would give it.
  auto rank = static_cast<long long>(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_ - 1));
  long long seen = 0;
  for (std::size_t bin = 0; bin < bins_.size(); ++bin) {
    seen += bins_[bin];
    if (seen > rank) {
      // The bin's upper edge, but no frame was longer than the longest.
      double upper = kLowestMs * std::pow(10.0, static_cast<double>(bin + 1) / kBinsPerDecade);
      return std::min(upper, maxMs_);
    }
  }
  return maxMs_;
}

namespace {

Json FrameJson(const FrameStats* stats) {
  Json out = {{"mean", 0.0}, {"p50", 0.0}, {"p99", 0.0}, {"max", 0.0}};
  if (!stats || stats->count() == 0) return out;
  out["mean"] = stats->meanMs();
  out["p50"] = stats->PercentileMs(0.5);
  out["p99"] = stats->PercentileMs(0.99);
  out["max"] = stats->maxMs();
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
  Json byKind = Json::object();
  for (const auto& [kind, count] : EnemyController::killsByKind()) byKind[kind] = count;
  report["killsByKind"] = std::move(byKind);
  report["bossesMet"] = EnemyController::bossesMet();
  report["immortal"] = PlayerHealthController::immortal;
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
  report["rangedActive"] = EnemyShooter::activeCount();
  report["peakEnemiesActive"] = in.peakEnemiesActive;
  report["objects"] = ember::Engine::Exists() ? ember::Engine::Current().objectCount() : 0;
  report["frameMs"] = FrameJson(in.frameStats);
  report["peakRssMB"] = PeakRssMB();
  report["errors"] = ember::Log::ErrorLines();
  return report.dump(2);
}

}
