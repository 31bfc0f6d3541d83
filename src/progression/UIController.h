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
  /// Shown for a few seconds of real time when revive is pressed and no advert can be shown.
  ember::Ref<ember::SceneObject> reviveNotice;
  /// Tells the player, once, that a save file could not be read and was kept aside; its text
  /// is `storageNoticeText` and its button calls DismissStorageNotice. The run goes on under it.
  ember::Ref<ember::SceneObject> storageNotice;
  ember::Ref<ember::Text> storageNoticeText;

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

  /// The revive button: asks for a rewarded advert. The advert service is not part of the run
  /// yet, so it shows `reviveNotice` saying that adverts are not available.
  void 复活();

  /// "时间: m:ss".
  static std::string TimerText(float seconds);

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
  int shownSecond_ = -1;  // the whole second the time text shows
};
