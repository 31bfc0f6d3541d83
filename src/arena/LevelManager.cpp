/*
 * Keeps the run's clock and moves the run between active and ended. Update adds to timer_ only
 * while gameActive_ is set; EndLevel clears that flag and starts the delayed end screen, and 復活
 * sets it again and hides the screen, with timer_ carrying on from where it stood.
 */
#include "arena/LevelManager.h"

#include <fmt/format.h>

#include <cmath>

#include "arena/PlayerController.h"
#include "meta/DateManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "pool/对象池.h"
#include "progression/ExperienceLevelController.h"
#include "progression/UIController.h"

using namespace ember;

EMBER_COMPONENT(LevelManager, UIController);

void LevelManager::Awake() {
  instance = this;
}

void LevelManager::Start() {
  gameActive_ = true;
  // The path-keyed pool outlives the arena; what it held of an earlier run went with that scene.
  对象池::instance().清空对象池();
  // This reference is what the ranged enemies measure their distance to.
  if (PlayerController* hero = PlayerController::instance.get()) DateManager::instance().pmObject = hero->object();
}

void LevelManager::Update() {
  if (!gameActive_) return;
  timer_ += Time::deltaTime;
  UIController::instance->UpdateTimer(static_cast<float>(timer_));
}

void LevelManager::EndLevel() {
  gameActive_ = false;
  对象池::instance().清空对象池();
  // The level the run reached counts for the task list's level tasks.
  if (ExperienceLevelController::instance)
    DateManager::instance().本局结束(ExperienceLevelController::instance->currentLevel);
  StartRoutine(*this, EndLevelCo());
}

void LevelManager::復活() {
  gameActive_ = true;
  UIController::instance->levelEndScreen->SetActive(false);
}

std::string LevelManager::EndTimeText(float t) {
  int minutes = static_cast<int>(std::floor(t / 60.0f));
  // Both parts round down: 125.7 s gives 2 minutes and 5 seconds, shown as "2 分 05 秒".
  int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
  return fmt::format("{} 分 {:02d} 秒", minutes, seconds);
}

Routine LevelManager::EndLevelCo() {
  // The time is read after this wait, and timer_ stands still while the run is inactive.
  co_await WaitForSeconds{waitToShowEndScreen};
  UIController& ui = *UIController::instance;
  ui.endTimeText->SetText(EndTimeText(static_cast<float>(timer_)));
  ui.levelEndScreen->SetActive(true);
  ui.ShowRunSummary(timer_);
}
