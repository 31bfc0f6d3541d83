#include "progression/UIController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "meta/DateManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/AdService.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "progression/CoinController.h"
#include "progression/EndScreenWeaponRow.h"
#include "progression/ExperienceLevelController.h"
#include "progression/GameSettings.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/PlayerStatController.h"
#include "progression/PlayerStatUpgradeDisplay.h"
#include "progression/SettingsPanel.h"
#include "services/RewardAdScript.h"
#include "weapons/DamageLedger.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(UIController, CoinController, PlayerStatController);

namespace {
[[maybe_unused]] const bool actionsRegistered =
    UiActions::Add("PauseUnpause", &UIController::PauseUnpause) &&
    UiActions::Add("SkipLevelUp", &UIController::SkipLevelUp) &&
    UiActions::Add("GoToMainMenu", &UIController::GoToMainMenu) &&
    UiActions::Add("Restart", &UIController::Restart) &&
    UiActions::Add("QuitGame", &UIController::QuitGame) &&
    UiActions::Add("PurchaseMoveSpeed", &UIController::PurchaseMoveSpeed) &&
    UiActions::Add("PurchaseHealth", &UIController::PurchaseHealth) &&
    UiActions::Add("PurchasePickupRange", &UIController::PurchasePickupRange) &&
    UiActions::Add("PurchaseMaxWeapons", &UIController::PurchaseMaxWeapons) &&
    UiActions::Add("复活", &UIController::复活) &&
    UiActions::Add("DismissStorageNotice", &UIController::DismissStorageNotice) &&
    UiActions::Add("OpenSettings", &UIController::OpenSettings);
}

void UIController::Awake() {
  instance = this;
  DamageLedger::Reset();  // a new run
  GameSettings::Load();
  // Losing the window's focus pauses a running run as Escape would; it never unpauses.
  focusListener_ = Application::AddFocusListener([this](bool focused) {
    if (!focused && pauseScreen && !pauseScreen->activeSelf()) PauseUnpause();
  });
}

void UIController::Start() {
  ShowStorageNotices();
  // A button that would load a scene the content lacks is hidden rather than dead; it shows
  // again by itself once the scene is there.
  const SceneSource* scenes = Engine::Current().sceneSource();
  if (scenes && scenes->Exists(mainMenuName)) return;
  std::vector<Button*> buttons;
  object().GetComponentsInChildren(buttons, true);
  for (Button* button : buttons)
    for (const UiCall& call : button->onClick.calls)
      if (call.target == this && call.method == "GoToMainMenu") button->object().SetActive(false);
}

void UIController::ShowStorageNotices() {
  // Each notice is shown once: taking them empties the queue. They are errors of the run too.
  std::vector<std::string> notices = SaveFile::TakePlayerNotices();
  if (notices.empty()) return;
  std::string text;
  for (const std::string& notice : notices) {
    Log::Error("told the player: " + notice);
    text += (text.empty() ? "" : "\n") + notice;
  }
  if (storageNoticeText) storageNoticeText->SetText(text);
  if (storageNotice) storageNotice->SetActive(true);
}

void UIController::DismissStorageNotice() {
  if (storageNotice) storageNotice->SetActive(false);
}

void UIController::OnDestroy() {
  Application::RemoveFocusListener(focusListener_);
}

void UIController::Update() {
  // The run waits behind an advert on screen, and Escape is the advert's (it closes it).
  if (const AdService* ads = AdService::Existing(); ads && ads->IsShowing()) {
    if (Time::timeScale != 0.0f) {
      Time::timeScale = 0.0f;
      pausedForAdvert_ = true;
    }
    return;
  }
  if (pausedForAdvert_) {
    pausedForAdvert_ = false;
    if (!levelUpPanel->activeSelf() && !pauseScreen->activeSelf()) Time::timeScale = 1.0f;
  }
  // A gamepad's Start is its Escape.
  if (!Keyboard::GetKeyDown(Key::Escape) && !Gamepad::GetButtonDown(GamepadButton::Start)) return;
  // Escape first closes the settings panel, back to the pause screen under it.
  if (settingsPanel_ && settingsPanel_->activeSelf())
    settingsPanel_->SetActive(false);
  else
    PauseUnpause();
}

void UIController::OpenSettings() {
  if (!settingsPanel_) {
    // Inside the pause screen, so that it goes with it and draws over its buttons.
    settingsPanel_ = SettingsPanel::Make(&pauseScreen->transform());
    if (!settingsPanel_) return;
  }
  settingsPanel_->SetActive(true);
}

bool UIController::settingsOpen() const {
  return settingsPanel_ && settingsPanel_->activeInHierarchy();
}

void UIController::UpdateExperience(int currentExp, int levelExp, int currentLvl) {
  explvlSlider->SetMaxValue(static_cast<float>(levelExp));
  explvlSlider->SetValue(static_cast<float>(currentExp));
  expLvlText->SetText("等级: " + std::to_string(currentLvl));
}

std::string UIController::TimerText(float t) {
  // A run's time is never negative, unknown or endless: such a value shows as 0:00 or the cap,
  // never through the undefined conversion of NaN or a huge float to int.
  if (!(t >= 0.0f)) t = 0.0f;
  t = std::min(t, 1e9f);
  int minutes = static_cast<int>(std::floor(t / 60.0f));
  int seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
  return fmt::format("时间: {}:{:02d}", minutes, seconds);
}

void UIController::UpdateTimer(float time) {
  // Called every frame; the text changes once a second.
  int second = static_cast<int>(std::floor(time));
  if (second == shownSecond_) return;
  shownSecond_ = second;
  timeText->SetText(TimerText(time));
}

void UIController::UpdateCoins() {
  coinText->SetText("Coins: " + std::to_string(CoinController::instance->currentCoins));
}

void UIController::PauseUnpause() {
  if (!pauseScreen->activeSelf()) {
    ShowBuild();
    pauseScreen->SetActive(true);
    Time::timeScale = 0.0f;
    // The pause screen lets the arena show through; an open level-up panel's texts and buttons
    // would show through with it, under the pause screen's own. They wait hidden, and the
    // panel itself stays open: the run is still choosing.
    if (levelUpPanel->activeSelf())
      for (int i = 0; i < levelUpPanel->transform().childCount(); ++i) {
        SceneObject& part = levelUpPanel->transform().GetChild(i).object();
        if (!part.activeSelf()) continue;
        part.SetActive(false);
        hiddenByPause_.emplace_back(part);
      }
  } else {
    if (settingsPanel_) settingsPanel_->SetActive(false);
    pauseScreen->SetActive(false);
    for (const Ref<SceneObject>& part : hiddenByPause_)
      if (part) part->SetActive(true);
    hiddenByPause_.clear();
    if (!levelUpPanel->activeSelf()) Time::timeScale = 1.0f;
  }
}

void UIController::SkipLevelUp() {
  levelUpPanel->SetActive(false);
  Time::timeScale = 1.0f;
}

void UIController::LoadSceneAtNormalSpeed(const std::string& name) {
  Engine& engine = Engine::Current();
  if (!engine.sceneSource() || !engine.sceneSource()->Exists(name)) {
    Log::Error("there is no scene named \"" + name + "\" to load");
    return;
  }
  // Leaving ends the run: its level counts as at the hero's death.
  if (ExperienceLevelController::instance)
    DateManager::instance().本局结束(ExperienceLevelController::instance->currentLevel);
  engine.LoadScene(name);
  Time::timeScale = 1.0f;
}

void UIController::GoToMainMenu() {
  LoadSceneAtNormalSpeed(mainMenuName);
}
void UIController::Restart() {
  LoadSceneAtNormalSpeed("Main");
}
void UIController::QuitGame() {
  Application::Quit();
}

void UIController::PurchaseMoveSpeed() {
  PlayerStatController::instance->PurchaseMoveSpeed();
  SkipLevelUp();
}
void UIController::PurchaseHealth() {
  PlayerStatController::instance->PurchaseHealth();
  SkipLevelUp();
}
void UIController::PurchasePickupRange() {
  PlayerStatController::instance->PurchasePickupRange();
  SkipLevelUp();
}
void UIController::PurchaseMaxWeapons() {
  PlayerStatController::instance->PurchaseMaxWeapons();
  SkipLevelUp();
}

void UIController::复活() {
  RewardAdScript& ads = RewardAdScript::instance();
  const bool ready = ads.广告就绪();
  ads.ShowRewardAD("復活");
  if (ready || !reviveNotice) return;
  // Nothing to show yet (the next advert is still loading): say so, rather than a dead button.
  reviveNotice->SetActive(true);
  StopRoutine(noticeRoutine_);
  noticeRoutine_ = StartRoutine(*this, HideReviveNotice());
}

Routine UIController::HideReviveNotice() {
  // Real time: the notice lasts as long whatever the run's time scale.
  co_await WaitForSecondsRealtime{2.5};
  if (reviveNotice) reviveNotice->SetActive(false);
}

double UIController::BestTime() {
  return Prefs::GetInt(kBestTimeKey, 0) / 1000.0;
}

namespace {
std::string ClockText(double t) {
  long long whole = static_cast<long long>(std::floor(t));
  return fmt::format("{}:{:02d}", whole / 60, static_cast<int>(whole % 60));
}
}

void UIController::ShowRunSummary(double seconds) {
  // The best time: kept only when beaten, so a shorter run leaves it as it was.
  double best = BestTime();
  bool record = seconds > best;
  if (record) {
    double ms = std::min(std::floor(seconds * 1000.0), double(std::numeric_limits<int>::max()));
    Prefs::SetInt(kBestTimeKey, static_cast<int>(ms));
  }
  if (endRecordText)
    endRecordText->SetText(record ? "新纪录! 最佳: " + ClockText(seconds) : "最佳: " + ClockText(best));

  if (endStatsText) {
    int level = ExperienceLevelController::instance ? ExperienceLevelController::instance->currentLevel : 0;
    int coins = CoinController::instance ? CoinController::instance->coinsCollected() : 0;
    endStatsText->SetText(
        fmt::format("等级 {}    击杀 {}    金币 {}", level, DamageLedger::totalKills(), coins));
  }

  std::vector<DamageLedger::Row> rows = DamageLedger::RowsByDamage();
  double top = rows.empty() ? 0.0 : rows.front().damage;
  for (std::size_t i = 0; i < endWeaponRows.size(); ++i) {
    EndScreenWeaponRow* row = endWeaponRows[i].get();
    if (!row) continue;
    row->object().SetActive(i < rows.size());
    if (i >= rows.size()) continue;
    const DamageLedger::Row& r = rows[i];
    row->Show(r.name, r.damage, r.kills, top > 0.0 ? static_cast<float>(r.damage / top) : 0.0f);
  }
}

void UIController::ShowBuild() {
  PlayerController* hero = PlayerController::instance.get();
  if (pauseWeaponsText && hero) {
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), "武器");
    for (const auto* list : {&hero->assignedWeapons, &hero->fullyLevelledprivateWeapons})
      for (const Ref<Weapon>& w : *list)
        if (w) {
          // The level as the level-up cards show it; a weapon at its last level says so.
          bool last = list == &hero->fullyLevelledprivateWeapons;
          fmt::format_to(std::back_inserter(text), "\n{}  等级 {}{}", w->object().name, w->weaponLevel,
                         last ? " (满级)" : "");
        }
    pauseWeaponsText->SetText({text.data(), text.size()});
  }
  if (pauseStatsText && hero) {
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), "属性");
    if (PlayerHealthController* health = PlayerHealthController::instance.get())
      fmt::format_to(std::back_inserter(text), "\n生命  {:.0f} / {:.0f}", std::ceil(health->currentHealth),
                     health->maxHealth);
    fmt::format_to(std::back_inserter(text),
                   "\n攻击  +{:.0f}\n移速  {:.1f}\n拾取范围  {:.1f}\n武器栏  {} / {}", Weapon::HeroAttack(),
                   hero->moveSpeed, hero->pickupRange,
                   hero->assignedWeapons.size() + hero->fullyLevelledprivateWeapons.size(), hero->maxWeapons);
    pauseStatsText->SetText({text.data(), text.size()});
  }
}
