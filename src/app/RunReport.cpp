/*
 * Gathers frame times and minute samples while a run is played, then joins them with the state of
 * the game's live objects into one JSON text. The main loop feeds the collectors after each tick,
 * and they reach the report as pointers in ReportInputs. Most other values are read from
 * singletons and static counters at the moment BuildRunReport is called, so it has to run while
 * the runtime and its last scene still exist. Where a controller is absent, its part is left out,
 * null or empty, so a run that ends outside the arena still gets a report. Keys come out in the
 * order they are first written.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ScreenTrail.h"
#include "arena/EnemyController.h"
#include "arena/EnemyShooter.h"
#include "arena/LevelManager.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "meta/TaskManager.h"
#include "meta/saveControl.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "progression/CoinController.h"
#include "progression/ExperienceLevelController.h"
#include "progression/UIController.h"
#include "services/RewardAdScript.h"
#include "services/storeLogin.h"
#include "ui/ModalWindow.h"
#include "ui/UIManager.h"
#include "weapons/DamageLedger.h"
#include "weapons/Weapon.h"

namespace app {

using Json = nlohmann::ordered_json;

// The kernel gives this figure as text, such as "VmHWM:   204800 kB". Skipping the six characters
// of the label leaves a number that stod reads past the spaces and up to the unit; 204800 / 1024
// gives 200. If the file can't be opened, the first getline fails and the result is 0.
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
  // The bin is the number of 1/120-decade steps above 0.001 ms. A 16.7 ms frame gives log10(16700)
  // * 120 = 506.7, so bin 506. Times at or below the lowest edge skip the logarithm, which would
  // be negative or, for zero, minus infinity.
  double position = ms > kLowestMs ? std::log10(ms / kLowestMs) * kBinsPerDecade : 0.0;
  // The limit is applied while the value is still a double, because converting one too large for
  // size_t is undefined. Frames beyond the range land in bin 959.
  auto bin = static_cast<std::size_t>(std::min(position, static_cast<double>(bins_.size() - 1)));
  ++bins_[bin];
}

// Walks the histogram from the shortest frames up until the running count passes the rank. With
// 100 frames and q = 0.95 the rank is 94 (counted from 0), so the walk stops in the bin that holds
// the 95th shortest frame. The rank is rounded down: of two frames, even q = 0.99 picks the
// shorter.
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
      // If every frame took 16.7 ms, bin 506 would answer with its edge of about 16.79 ms; the
      // limit brings that back to 16.7.
      return std::min(upper, maxMs_);
    }
  }
  return maxMs_;
}

void RunSeries::Sample() {
  LevelManager* level = LevelManager::instance.get();
  if (!level) return;
  // Whole minutes completed: 59.9 s gives 0 and 125 s gives 2. Comparing this with the number of
  // samples held keeps later frames of the same minute, or a stopped clock, from adding a second
  // sample.
  auto minutes = static_cast<std::size_t>(level->timer() / 60.0);
  // The clock passes at most one minute in a frame (frames are capped at 0.1 s), so each sample
  // holds the state at the end of its own minute.
  while (samples_.size() < minutes && samples_.size() < kMaxMinutes) {
    MinuteSample s;
    s.minute = static_cast<int>(samples_.size()) + 1;
    s.enemiesAlive = EnemyController::activeCount();
    s.kills = EnemyController::kills();
    // Without the controller the level stays at the struct's 0, and the health below likewise.
    if (auto* xp = ExperienceLevelController::instance.get()) s.level = xp->currentLevel;
    if (auto* health = PlayerHealthController::instance.get()) s.heroHealth = health->currentHealth;
    samples_.push_back(s);
  }
}

namespace {

Json SeriesJson(const RunSeries* series) {
  Json list = Json::array();
  if (!series) return list;
  for (const MinuteSample& s : series->samples())
    list.push_back({{"minute", s.minute},
                    {"enemiesAlive", s.enemiesAlive},
                    {"kills", s.kills},
                    {"level", s.level},
                    {"heroHealth", s.heroHealth}});
  return list;
}

Json FrameJson(const FrameStats* stats) {
  // All five keys are set to zero first, so a run without frames has the same shape as any other.
  Json out = {{"mean", 0.0}, {"p50", 0.0}, {"p95", 0.0}, {"p99", 0.0}, {"max", 0.0}};
  if (!stats || stats->count() == 0) return out;
  out["mean"] = stats->meanMs();
  out["p50"] = stats->PercentileMs(0.5);
  out["p95"] = stats->PercentileMs(0.95);
  out["p99"] = stats->PercentileMs(0.99);
  out["max"] = stats->maxMs();
  return out;
}

Json HeroJson() {
  PlayerController* hero = PlayerController::instance.get();
  // Becomes JSON null, which tells a scene without a hero from a hero who is present but inactive
  // ("alive" false).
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
  // Weapons in the first list come before the fully levelled ones, which are kept in a list of
  // their own; both are needed for the full set.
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
    // Seconds of run time to the first level-up; null when the run never levelled up.
    if (xp->firstLevelUpAt() >= 0.0)
      report["firstLevelUpAt"] = xp->firstLevelUpAt();
    else
      report["firstLevelUpAt"] = nullptr;
  }
  if (auto* coins = CoinController::instance.get()) {
    report["coins"] = coins->currentCoins;
    report["coinsCollected"] = coins->coinsCollected();
  }
  // The kill counts are static and need no controller, so they are written in every scene.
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
  // The end screen's table, by weapon name, and the best time kept in the preferences.
  Json damage = Json::object(), kills = Json::object();
  // Both objects are keyed by row name, so rows sharing a name would leave only the last one's
  // figures.
  for (const DamageLedger::Row& row : DamageLedger::rows()) {
    damage[row.name] = row.damage;
    kills[row.name] = row.kills;
  }
  report["damageDealt"] = DamageLedger::totalDamage();
  report["damageByWeapon"] = std::move(damage);
  report["killsByWeapon"] = std::move(kills);
  report["bestTime"] = UIController::BestTime();
}

// The interface: open panels by path, what lies on each layer of the interface canvas, the
// modal windows shown in order, and the task list's current task.
Json UiJson() {
  Json ui = {{"panels", Json::array()}, {"layers", Json::object()}, {"modalWindows", Json::array()}};
  if (UIManager::exists()) {
    UIManager& manager = UIManager::instance();
    ui["panels"] = manager.OpenPanels();
    for (const auto& [layer, names] : manager.LayerContents()) ui["layers"][layer] = names;
  }
  for (const ModalWindowShown& shown : ModalWindowBase::shownWindows())
    ui["modalWindows"].push_back(
        {{"class", shown.className}, {"header", shown.header}, {"body", shown.body}, {"buttons", shown.buttons}});
  ui["openModalWindows"] = ModalWindowBase::openWindows().size();
  // Three outcomes: no task manager leaves the "task" key out, a manager without a current task
  // writes null, and otherwise the task is written as an object.
  if (auto* tasks = ember::FindObjectOfType<TaskManager>()) {
    const TaskManager::任务* current = tasks->当前任务();
    ui["task"] = current ? Json{{"名称", current->名称}, {"state", current->是否满足条件}, {"redDot", tasks->红点显示()}}
                         : Json(nullptr);
    ui["taskPanelVisible"] = tasks->面板显示();
  }
  return ui;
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
  // The engine is asked for only once it is known to exist; otherwise the count is 0.
  report["objects"] = ember::Engine::Exists() ? ember::Engine::Current().objectCount() : 0;
  report["frameMs"] = FrameJson(in.frameStats);
  // Only where frames were drawn: a headless run has no render part to report.
  if (in.renderStats && in.renderStats->count() > 0) report["renderMs"] = FrameJson(in.renderStats);
  report["peakRssMB"] = PeakRssMB();
  report["ui"] = UiJson();
  if (RewardAdScript::exists()) report["ads"] = RewardAdScript::instance().AdsReport();
  // The profile in memory as the run ends: what the save file holds once it is saved.
  if (saveControl::exists() && saveControl::instance().initialized()) {
    const myPlayerModel& pm = saveControl::instance().pm;
    // One flag per hero, in the order of playerInfos, so a position here matches the index there.
    Json locked = Json::array();
    for (const PlayerInfo& hero : pm.playerInfos) locked.push_back(hero.是否锁定);
    report["profile"] = {{"金币", pm.金币}, {"当前选中", pm.当前选中}, {"当前地图", pm.当前地图},
                         {"攻击力", pm.攻击力}, {"移动速度", pm.移动速度}, {"血量", pm.血量}, {"locked", locked}};
  }
  // Has to follow the assignment of UiJson() to "ui" above, which replaces the whole object and
  // would drop this key.
  report["ui"]["screens"] = in.screens ? in.screens->screens() : std::vector<std::string>{};
  if (const char* gate = storeLogin::GateState()) report["storeLogin"] = gate;
  Json sounds = Json::object();
  // For "SFX/levelUp" rfind gives 3 and the name starts at 4. A path without a slash gives npos,
  // which wraps to 0 when 1 is added, so the whole path is used. Clips of the same name in
  // different folders share one key, and the last one read stays.
  for (const auto& [path, plays] : ember::AudioOutput::Current().playCounts())
    sounds[path.substr(path.rfind('/') + 1)] = plays;  // by clip name: "SFX/levelUp" is "levelUp"
  report["soundsPlayed"] = sounds;
  report["series"] = SeriesJson(in.series);
  report["openedUrls"] = ember::Application::openedUrls();
  report["errors"] = ember::Log::ErrorLines();
  return report.dump(2);
}

}
