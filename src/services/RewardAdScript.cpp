/*
 * Takes rewarded adverts from the settings to the payout. InitSDK checks the settings, starts the
 * ad service and subscribes the handlers; LoadRewardAD asks for an advert, and ShowRewardAD notes
 * which reward is wanted and shows the advert if it is ready. The reward notification only raises
 * the flag 是否看完, and the next Update pays by the key noted last. Closing an advert requests the
 * next one.
 */
#include "services/RewardAdScript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "arena/PlayerHealthController.h"
#include "hub/characterSelect.h"
#include "meta/saveControl.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "pool/PoolResourceManager.h"

using namespace ember;

EMBER_COMPONENT(RewardAdScript);

namespace {

constexpr const char* kSettingsLabel = "settings";

bool IsLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A lowercase letter followed by 13 lowercase hexadecimal digits.
bool IsServiceId(const std::string& s) {
  // The length is tested first, so an empty string never reaches s[0] or begin() + 1. An "a" with
  // thirteen zeros passes; a capital "A" with the same zeros fails.
  return s.size() == 14 && s[0] >= 'a' && s[0] <= 'z' && std::all_of(s.begin() + 1, s.end(), IsLowerHex);
}

bool IsAppKey(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), IsLowerHex);
}

// The string under `key`, empty when absent; a value of another type is a content error.
std::string ReadString(const nlohmann::ordered_json& settings, const char* key) {
  auto it = settings.find(key);
  if (it == settings.end()) return {};
  if (!it->is_string()) throw ContentError(kSettingsLabel, key, "expected a string");
  return it->get<std::string>();
}

void CheckId(const std::string& value, const char* key) {
  // An empty id passes, since a missing id is no content error: InitSDK logs it and leaves the
  // service unstarted.
  if (!value.empty() && !IsServiceId(value))
    throw ContentError(kSettingsLabel, key,
                       "expected a lowercase letter followed by 13 lowercase hexadecimal digits");
}

double ReadSeconds(const nlohmann::ordered_json& settings, const char* key, double fallback) {
  auto it = settings.find(key);
  if (it == settings.end()) return fallback;
  if (!it->is_number()) throw ContentError(kSettingsLabel, key, "expected a number of seconds");
  double seconds = it->get<double>();
  // NaN compares false with both bounds, so it needs the isfinite test. Both ends are allowed: 0
  // and 600 pass, 600.5 throws.
  if (!std::isfinite(seconds) || seconds < 0 || seconds > 600)
    throw ContentError(kSettingsLabel, key, "expected seconds from 0 to 600");
  return seconds;
}

}

RewardAdScript::Settings RewardAdScript::ReadSettings(const nlohmann::ordered_json& settings) {
  Settings read;
  // Settings that are no object give the defaults with empty ids, before the environment is looked
  // at.
  if (!settings.is_object()) return read;
  read.appId = ReadString(settings, "AD_APP_ID");
  CheckId(read.appId, "AD_APP_ID");
  read.placementId = ReadString(settings, "REWARD_VIDEO_AD_PLACEMENT_ID");
  CheckId(read.placementId, "REWARD_VIDEO_AD_PLACEMENT_ID");
  // The key is a secret: its value never goes into a message.
  if (const char* fromEnvironment = std::getenv("EMBER_AD_APP_KEY"); fromEnvironment && *fromEnvironment) {
    // A variable set to an empty string counts as unset. A malformed one throws rather than
    // falling back to the key in the settings.
    read.appKey = fromEnvironment;
    if (!IsAppKey(read.appKey))
      throw ContentError("environment", "EMBER_AD_APP_KEY",
                         "expected 32 lowercase hexadecimal digits (AD_APP_KEY)");
  } else {
    read.appKey = ReadString(settings, "AD_APP_KEY");
    if (!read.appKey.empty() && !IsAppKey(read.appKey))
      throw ContentError(kSettingsLabel, "AD_APP_KEY", "expected 32 lowercase hexadecimal digits");
  }
  read.simulated.loadDelaySeconds =
      ReadSeconds(settings, "adLoadDelaySeconds", read.simulated.loadDelaySeconds);
  read.simulated.countdownSeconds =
      ReadSeconds(settings, "adCountdownSeconds", read.simulated.countdownSeconds);
  if (auto it = settings.find("adFailLoads"); it != settings.end()) {
    if (!it->is_boolean()) throw ContentError(kSettingsLabel, "adFailLoads", "expected true or false");
    read.simulated.failLoads = it->get<bool>();
  }
  return read;
}

void RewardAdScript::开始() {
  InitSDK();
  LoadRewardAD();
}

void RewardAdScript::InitSDK() {
  Log::Info("InitSDK");
  const Content* content = Content::Current();
  // Without content an empty object is read, so the ids come out empty. A ContentError leaves here
  // before started_ is set or the handlers change.
  settings_ = ReadSettings(content ? content->settings() : nlohmann::ordered_json::object());
  AdService& service = AdService::Current();
  // The game's own provider takes its timing from the settings too.
  if (auto* simulated = dynamic_cast<SimulatedAdService*>(&service)) simulated->options = settings_.simulated;
  service.SetVerboseLogging(false);
  // Set even when the ids turn out to be missing, so ShowRewardAD does not read the settings again
  // at each press.
  started_ = true;
  if (settings_.appId.empty() || settings_.appKey.empty() || settings_.placementId.empty()) {
    Log::Error(
        "adverts are off: the settings AD_APP_ID, AD_APP_KEY and REWARD_VIDEO_AD_PLACEMENT_ID are needed");
  } else {
    service.Start(settings_.appId, settings_.appKey);
  }
  // Each start subscribes again; the handlers of an earlier start go first, so none runs twice.
  Unsubscribe();
  subscribedTo_ = service.id();
  Ref<RewardAdScript> self(this);
  auto add = [&](AdNotification& notification, void (RewardAdScript::*handler)(const AdEvent&)) {
    // The handler reaches the script through the Ref and tests it at each notification, so it does
    // nothing once the Ref yields no script.
    int id = notification.Subscribe([self, handler](const AdEvent& e) {
      if (RewardAdScript* script = self.get()) (script->*handler)(e);
    });
    // The pointer leads into the service itself, which is why Unsubscribe compares service ids
    // before following it.
    subscriptions_.emplace_back(&notification, id);
  };
  add(service.loaded, &RewardAdScript::onAdLoad);
  add(service.loadFailed, &RewardAdScript::onAdLoadFail);
  add(service.playbackStarted, &RewardAdScript::onAdVideoStartEvent);
  add(service.playbackEnded, &RewardAdScript::onAdVideoEndEvent);
  add(service.playFailed, &RewardAdScript::onAdVideoPlayFail);
  add(service.clicked, &RewardAdScript::onAdClick);
  add(service.rewardEarned, &RewardAdScript::onReward);
  add(service.closed, &RewardAdScript::onAdVideoClosedEvent);
}

void RewardAdScript::Unsubscribe() {
  // Only from the service that took them: an installed replacement has its own ids.
  AdService* service = AdService::Existing();
  if (service && subscribedTo_ != 0 && subscribedTo_ == service->id())
    for (auto& [notification, id] : subscriptions_) notification->Unsubscribe(id);
  // Forgotten even when the service is gone or replaced, so a second call finds nothing to do.
  subscriptions_.clear();
  subscribedTo_ = 0;
}

void RewardAdScript::OnDestroy() {
  Unsubscribe();
}

void RewardAdScript::LoadRewardAD() {
  // Set before the request, so that a load answered inside Load can clear it and the flag does not
  // stay up afterwards.
  loading = true;
  ++loads_;
  Log::Info("LoadReward");
  AdService::Current().Load(settings_.placementId, {});
}

bool RewardAdScript::广告就绪() const {
  // Before InitSDK has run this is false without asking the service.
  return started_ && AdService::Current().IsReady(settings_.placementId);
}

void RewardAdScript::ShowRewardAD(const std::string& a) {
  if (!started_) InitSDK();
  // Noted before the readiness test, so a request that finds no advert still replaces the key of
  // the one before.
  是什麽類型 = a;
  Log::Info("ShowReward");
  AdService& service = AdService::Current();
  if (service.IsReady(settings_.placementId)) {
    ++shows_;
    service.Show(settings_.placementId);
    return;
  }
  // While a load is under way, further presses start no second one; onAdLoad and onAdLoadFail
  // lower the flag.
  if (!loading) LoadRewardAD();
  Log::Info("ad not ready, check your log");
}

void RewardAdScript::离线双倍(std::int64_t gold, std::int64_t networkTime, std::function<void()> paid) {
  // A new offer replaces a waiting one. It stays through a show that finds no advert, until it is
  // paid or replaced.
  offline_ = Offline{gold, networkTime, std::move(paid)};
  ShowRewardAD("离线");
}

void RewardAdScript::Update() {
  if (!是否看完) return;
  Pay();
  // Lowered even when Pay found nothing to pay, so an unpaid reward is not tried again next frame.
  是否看完 = false;
}

void RewardAdScript::Pay() {
  // However many reward notifications came since the last frame, one reward, for the key of
  // the latest show request.
  const std::string key = 是什麽類型;
  if (key == "金币") {
    saveControl& save = saveControl::instance();
    if (!save.initialized()) save.InitializeData();  // never save an empty profile over one
    // Added in 64 bits and then capped: 2147483600 + 100 would overflow an int, and becomes
    // 2147483647.
    save.pm.金币 = static_cast<int>(std::min<std::int64_t>(std::int64_t{save.pm.金币} + 100, INT_MAX));
    if (characterSelect::instance) characterSelect::instance->金币更新();
    save.save();
  } else if (key == "復活") {
    PlayerHealthController* health = PlayerHealthController::instance.get();
    if (!health) {
      Log::Warning("a revive was earned outside a run: nothing to revive");
      return;
    }
    health->血量复原();
    PoolResourceManager::Instance().DestroyAllObjectsAndClearPool();
  } else if (key == "离线") {
    if (!offline_) {
      Log::Warning("an offline reward was earned with no offline reward waiting");
      return;
    }
    // Taken out before paying, so an offer made from within the paid callback is not wiped by the
    // reset.
    Offline offline = std::move(*offline_);
    offline_.reset();  // paid once
    saveControl& save = saveControl::instance();
    if (!save.initialized()) save.InitializeData();
    // Clamped before doubling, so negative gold pays 0 and the product fits in 64 bits. Gold 300
    // on a balance of 1000 makes 1600.
    const std::int64_t doubled = 2 * std::clamp<std::int64_t>(offline.gold, 0, INT_MAX);
    save.pm.金币 =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{save.pm.金币} + doubled, 0, INT_MAX));
    save.save();
    // Stored only on payment; an offer that is never paid leaves the earlier time in place.
    Prefs::SetInt64("lastLoginTime", offline.networkTime);
    if (characterSelect::instance) characterSelect::instance->金币更新();
    if (offline.paid) offline.paid();
  } else {
    return;  // any other key pays nothing
  }
  // The early returns above skip this, so only rewards really paid are counted.
  ++rewardsPaid_[key];
}

int RewardAdScript::rewardsPaid(const std::string& key) const {
  // Looked up with find, which adds no entry for an unknown key.
  auto it = rewardsPaid_.find(key);
  return it == rewardsPaid_.end() ? 0 : it->second;
}

nlohmann::ordered_json RewardAdScript::AdsReport() const {
  // Made an object at once, so that with no rewards the report shows {} rather than null.
  nlohmann::ordered_json paid = nlohmann::ordered_json::object();
  for (const auto& [key, count] : rewardsPaid_) paid[key] = count;
  return {{"started", started_},
          {"loads", loads_},
          {"loadFailures", loadFailures_},
          {"shows", shows_},
          {"rewardsPaid", paid}};
}

void RewardAdScript::onAdLoad(const AdEvent& e) {
  loading = false;
  Log::Info("Developer callback onAdLoad :" + e.placementId);
}

void RewardAdScript::onAdLoadFail(const AdEvent& e) {
  loading = false;
  // No retry here: the next ShowRewardAD that finds no advert ready requests another load.
  ++loadFailures_;
  Log::Warning("Developer callback onAdLoadFail :" + e.placementId +
               "--erg.code:" + std::to_string(e.errorCode) + "--msg:" + e.errorMessage);
}

void RewardAdScript::onAdVideoStartEvent(const AdEvent& e) {
  Log::Info("Developer onAdVideoStartEvent------->" + e.InfoJson());
}

void RewardAdScript::onAdVideoEndEvent(const AdEvent& e) {
  Log::Info("Developer onAdVideoEndEvent------->" + e.InfoJson());
}

void RewardAdScript::onAdVideoPlayFail(const AdEvent& e) {
  Log::Warning(e.ErrorJson());
}

void RewardAdScript::onAdClick(const AdEvent& e) {
  Log::Info("Developer callback onAdClick :" + e.placementId);
}

void RewardAdScript::onReward(const AdEvent& /*e*/) {
  // Only raises the flag; profile, pool and screen are touched later, from Update.
  是否看完 = true;
  Log::Info(std::string("是否播放成功") + (是否看完 ? "True" : "False"));
}

void RewardAdScript::onAdVideoClosedEvent(const AdEvent& /*e*/) {
  // Requested whether or not a reward was earned, so the next advert can be ready by the next
  // press.
  LoadRewardAD();
}
