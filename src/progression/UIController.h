#pragma once
// The arena's screen layer: experience bar and level, survival time, coin line, the level-up
// panel with its choice buttons and stat widgets, the pause screen and the end screen. Its
// operations are what the arena's buttons and the Escape key call.

#include <string>
#include <vector>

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

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void UpdateExperience(int currentExp, int levelExp, int currentLvl);
  void UpdateTimer(float time);
  void UpdateCoins();

  void PauseUnpause();
  void SkipLevelUp();
  void GoToMainMenu();
  void Restart();
  void QuitGame();

  void PurchaseMoveSpeed();
  void PurchaseHealth();
  void PurchasePickupRange();
  void PurchaseMaxWeapons();

  /// The revive button: asks for a rewarded advert (the advert service is not part of the run yet).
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
  }

 private:
  void LoadSceneAtNormalSpeed(const std::string& name);
  // The level-up panel's parts that the pause screen hides; shown again on resuming.
  std::vector<ember::Ref<ember::SceneObject>> hiddenByPause_;
  int focusListener_ = 0;
  int shownSecond_ = -1;  // the whole second the time text shows
};
