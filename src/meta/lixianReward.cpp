#include "meta/lixianReward.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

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
}

void lixianReward::不看广告奖励() {
  if (!reward_ || dealtWith_) return;  // still waiting, or already taken this frame
  dealtWith_ = true;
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
  Log::Warning("lixianReward: rewarded adverts are not available yet; nothing is paid");
}
