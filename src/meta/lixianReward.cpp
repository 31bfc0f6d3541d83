#include "meta/lixianReward.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "services/RewardAdScript.h"

using namespace ember;

EMBER_COMPONENT(lixianReward);

namespace {
[[maybe_unused]] const bool registered = UiActions::Add("不看广告奖励", &lixianReward::不看广告奖励) &&
                                         UiActions::Add("看广告奖励", &lixianReward::看广告奖励);
}

void lixianReward::Start() {
  消息->SetText("正在获取网络时间…");
  领取按钮->SetActive(false);
  广告按钮->SetActive(false);
  waiting_ = true;
  Ref<lixianReward> self(this);
  NetWorkTime::instance().offLine([self](const OfflineReward& reward) {
    if (lixianReward* panel = self.get()) panel->Show(reward);
  });
}

void lixianReward::OnDestroy() {
  // A panel that goes while its fetch waits stops it, so the next panel can fetch anew.
  if (waiting_ && NetWorkTime::exists() && NetWorkTime::instance().fetching())
    NetWorkTime::instance().GetWebTime({});
}

void lixianReward::Show(const OfflineReward& reward) {
  waiting_ = false;
  reward_ = reward;
  if (reward.ok) {
    消息->SetText(fmt::format("您离线了{}小时，获得了{}金币的奖励！", reward.hours, reward.gold));
    领取文字->SetText("领取奖励");
  } else {
    消息->SetText("无法获取网络时间，下次再领取");
    领取文字->SetText("确定");
  }
  领取按钮->SetActive(true);
  // Twice nothing is not worth an advert.
  广告按钮->SetActive(reward.ok && reward.gold > 0);
}

void lixianReward::不看广告奖励() {
  if (!reward_ || dealtWith_) return;  // still waiting, or already taken
  dealtWith_ = true;
  // An advert asked for earlier must not pay this reward a second time.
  if (RewardAdScript::exists()) RewardAdScript::instance().取消离线双倍();
  if (reward_->ok) {
    saveControl& save = saveControl::instance();
    if (save.pm.playerInfos.empty()) save.InitializeData();  // never save an empty profile over one
    const std::int64_t gold =
        std::clamp<std::int64_t>(std::int64_t{save.pm.金币} + reward_->gold, 0, INT_MAX);
    save.pm.金币 = static_cast<int>(gold);
    save.save();
    Prefs::SetInt64("lastLoginTime", reward_->networkTime);
  }
  Destroy(object());
}

void lixianReward::看广告奖励() {
  if (!reward_ || !reward_->ok || reward_->gold <= 0 || dealtWith_) return;
  RewardAdScript& ads = RewardAdScript::instance();
  const bool ready = ads.广告就绪();
  Ref<lixianReward> self(this);
  // The advert's reward pays twice the gold and closes the panel; closing the advert early
  // leaves the panel as it was, both buttons still there.
  ads.离线双倍(reward_->gold, reward_->networkTime, [self] {
    if (lixianReward* panel = self.get()) {
      panel->dealtWith_ = true;
      Destroy(panel->object());
    }
  });
  if (!ready)
    消息->SetText(fmt::format("您离线了{}小时，获得了{}金币的奖励！\n广告尚未就绪，请稍后再试",
                              reward_->hours, reward_->gold));
}
