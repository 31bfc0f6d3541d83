#pragma once
// The arena's screen layer: experience bar and level, survival time, coin line, the level-up
// panel with its choice buttons and stat widgets, the pause screen and the end screen. Its
// operations are what the arena's buttons and the Escape key call.

#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Slider;
class Text;
}
class EndScreenWeaponRow;
class LevelUpSelectionButton;
class PlayerStatUpgradeDisplay;

class UIController : public ember::Component {
 public:
  static inline ember::Ref<UIController> instance;

  ember::Ref<ember::Slider> explvlSlider;
  ember::Ref<ember::Text> expLvlText;
  ember::Ref<ember::SceneObject> levelUpPanel;
  ember::Ref<ember::Text> timeText;
  ember::Ref<ember::SceneObject> levelEndScreen;
  ember::Ref<ember::Text> endTimeText;
  std::string mainMenuName = "Hub";
  ember::Ref<ember::SceneObject> pauseScreen;
  ember::Ref<ember::Text> coinText;
  std::vector<ember::Ref<LevelUpSelectionButton>> levelUpButtons;
  ember::Ref<PlayerStatUpgradeDisplay> moveSpeedUpgradeDisplay, healthUpgradeDisplay,
      pickupRangeUpgradeDisplay, maxWeaponsUpgradeDisplay;
  /// Shown for a few seconds of real time when revive is pressed and no advert is ready.
  ember::Ref<ember::SceneObject> reviveNotice;
  /// Tells the player, once, that a save file could not be read and was kept aside; its text
  /// is `storageNoticeText` and its button calls DismissStorageNotice. The run goes on under it.
  ember::Ref<ember::SceneObject> storageNotice;
  ember::Ref<ember::Text> storageNoticeText;
  /// The end screen beside its time: level, kills and coins; the best time, or the news of a
  /// new one; a row per weapon that has hit, most damage first (rows beyond them hide).
  ember::Ref<ember::Text> endStatsText;
  ember::Ref<ember::Text> endRecordText;
  std::vector<ember::Ref<EndScreenWeaponRow>> endWeaponRows;
  /// The pause screen's build: each carried weapon with its level, and the hero's stats.
  ember::Ref<ember::Text> pauseWeaponsText;
  ember::Ref<ember::Text> pauseStatsText;

  void Awake() override;
  /// Hides the buttons that would load `mainMenuName` when the content has no such scene, and
  /// shows the storage's notices for the player, if any.
  void Start() override;
  void DismissStorageNotice();
  void OnDestroy() override;
  void Update() override;

  void UpdateExperience(int currentExp, int levelExp, int currentLvl);
  void UpdateTimer(float time);
  void UpdateCoins();

  void PauseUnpause();
  /// Shows the settings panel (the template "UI/设置") over the pause screen.
  void OpenSettings();
  bool settingsOpen() const;
  void SkipLevelUp();
  void GoToMainMenu();
  void Restart();
  void QuitGame();

  void PurchaseMoveSpeed();
  void PurchaseHealth();
  void PurchasePickupRange();
  void PurchaseMaxWeapons();

  /// The revive button: asks for the rewarded advert "復活" (its reward revives the hero). When
  /// no advert is ready yet it shows `reviveNotice` for a moment; the next advert is on its way.
  void 复活();

  /// "时间: m:ss".
  static std::string TimerText(float seconds);

  /// Fills the end screen's summary of a run that lasted `seconds`, and keeps it as the best
  /// time when it is longer than the best so far. Called as the end screen shows.
  void ShowRunSummary(double seconds);
  /// Writes the pause screen's build (called as it opens).
  void ShowBuild();
  /// The longest survival so far in seconds (0: none yet), kept in the preferences and never
  /// in the profile, which a run does not write.
  static double BestTime();
  /// Preference key of the best time, in whole milliseconds.
  static constexpr const char* kBestTimeKey = "bestTimeMs";

  template <class V>
  void Reflect(V& v) {
    v("explvlSlider", explvlSlider);
    v("expLvlText", expLvlText);
    v("levelUpPanel", levelUpPanel);
    v("timeText", timeText);
    v("levelEndScreen", levelEndScreen);
    v("endTimeText", endTimeText);
    v("mainMenuName", mainMenuName);
    v("pauseScreen", pauseScreen);
    v("coinText", coinText);
    v("levelUpButtons", levelUpButtons);
    v("moveSpeedUpgradeDisplay", moveSpeedUpgradeDisplay);
    v("healthUpgradeDisplay", healthUpgradeDisplay);
    v("pickupRangeUpgradeDisplay", pickupRangeUpgradeDisplay);
    v("maxWeaponsUpgradeDisplay", maxWeaponsUpgradeDisplay);
    v("reviveNotice", reviveNotice);
    v("storageNotice", storageNotice);
    v("storageNoticeText", storageNoticeText);
    v("endStatsText", endStatsText);
    v("endRecordText", endRecordText);
    v("endWeaponRows", endWeaponRows);
    v("pauseWeaponsText", pauseWeaponsText);
    v("pauseStatsText", pauseStatsText);
  }

 private:
  void ShowStorageNotices();
  void LoadSceneAtNormalSpeed(const std::string& name);
  ember::Routine HideReviveNotice();
  ember::RoutineHandle noticeRoutine_;
  // The level-up panel's parts that the pause screen hides; shown again on resuming.
  std::vector<ember::Ref<ember::SceneObject>> hiddenByPause_;
  ember::Ref<ember::SceneObject> settingsPanel_;
  int focusListener_ = 0;
  bool pausedForAdvert_ = false;  // the time scale was set to 0 while an advert shows
  int shownSecond_ = -1;          // the whole second the time text shows
};
