#pragma once
// The game's glue to the rewarded-video advert service (ember::AdService): starts it, keeps one
// advert loaded for the game's one placement, shows it on request with a reason key, logs the
// service's notifications, and pays the reward of the key in the per-frame step after the
// service reports it earned:
//   "金币"  100 gold into the profile, the hub's gold text refreshed, saved;
//   "復活"  the hero restored and every pooled object removed (the run goes on);
//   "离线"  the offline reward handed over by 离线双倍, twice, into the profile, saved.
// Lives on a hidden object from its first use until the process ends.
//
//   RewardAdScript::instance().开始();               // the hub, as it loads
//   RewardAdScript::instance().ShowRewardAD("金币");  // a button

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/SimulatedAdService.h"
#include "ui/singletonMono.h"

class RewardAdScript : public singletonMono<RewardAdScript> {
 public:
  /// From a load request until the service reports the load's end.
  bool loading = false;
  /// The reason key of the last show request.
  std::string 是什麽類型;
  /// Raised by the reward notification, lowered by the per-frame step after paying.
  bool 是否看完 = false;

  /// The advert settings, checked.
  struct Settings {
    std::string appId;                    ///< AD_APP_ID
    std::string appKey;                   ///< AD_APP_KEY (a secret: never logged)
    std::string placementId;              ///< REWARD_VIDEO_AD_PLACEMENT_ID
    ember::SimulatedAdOptions simulated;  ///< adLoadDelaySeconds, adCountdownSeconds, adFailLoads
  };
  /// Reads the settings (`settings`: the content's merged with the user's); the environment
  /// variable EMBER_AD_APP_KEY replaces AD_APP_KEY. Throws ContentError naming the key for a
  /// malformed value; a missing id leaves it empty (the service is then not started).
  static Settings ReadSettings(const nlohmann::ordered_json& settings);

  /// InitSDK, then LoadRewardAD. Each start of the hub calls it; starting again resubscribes
  /// the handlers without doubling them.
  void 开始();
  void InitSDK();
  void LoadRewardAD();
  /// Shows the advert for reason `a` when one is ready; otherwise asks for one (unless a load is
  /// under way) and nothing shows. A run started straight in the arena starts the service here.
  void ShowRewardAD(const std::string& a);

  /// An advert can be shown now.
  bool 广告就绪() const;
  /// The offline panel's advert: keeps `gold` (the offline reward) with the network time of the
  /// offline check and asks for the advert "离线". When its reward is paid (twice `gold`, and
  /// "lastLoginTime" set to `networkTime`) `paid` is called; a later request replaces both.
  void 离线双倍(std::int64_t gold, std::int64_t networkTime, std::function<void()> paid);
  /// Forgets an offline reward handed over (the panel paid it without the advert).
  void 取消离线双倍() { offline_.reset(); }

  /// For the run report: {"started", "loads", "loadFailures", "shows", "rewardsPaid": {key: n}}.
  nlohmann::ordered_json AdsReport() const;
  /// Rewards paid so far for `key`.
  int rewardsPaid(const std::string& key) const;

  void Update() override;
  void OnDestroy() override;

  // The service's notifications.
  void onAdLoad(const ember::AdEvent& e);
  void onAdLoadFail(const ember::AdEvent& e);
  void onAdVideoStartEvent(const ember::AdEvent& e);
  void onAdVideoEndEvent(const ember::AdEvent& e);
  void onAdVideoPlayFail(const ember::AdEvent& e);
  void onAdClick(const ember::AdEvent& e);
  void onReward(const ember::AdEvent& e);
  void onAdVideoClosedEvent(const ember::AdEvent& e);

 private:
  struct Offline {
    std::int64_t gold = 0;
    std::int64_t networkTime = 0;
    std::function<void()> paid;
  };
  void Unsubscribe();
  void Pay();

  Settings settings_;
  bool started_ = false;
  std::uint64_t subscribedTo_ = 0;  // the AdService::id() of the service subscribed to
  std::vector<std::pair<ember::AdNotification*, int>> subscriptions_;
  std::optional<Offline> offline_;
  int loads_ = 0, loadFailures_ = 0, shows_ = 0;
  std::map<std::string, int> rewardsPaid_;
};
