#pragma once
// The offline-reward panel ("TopDownScroll/离线父物体"): when it opens it asks NetWorkTime for
// the offline computation, showing "正在获取网络时间…" until the answer comes; then it shows the
// hours and the gold with the reward button and, when gold is due, the advert button that pays it
// twice; or, when the network time could not be had, says so with one button that only closes
// it. Taking the reward (plain, or through the advert's reward) adds the gold to the profile,
// saves it, stores the network time as "lastLoginTime" and closes the panel; it is paid once.

#include <optional>

#include "meta/NetWorkTime.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Text;
}

class lixianReward : public ember::Component {
 public:
  /// The panel's message.
  ember::Ref<ember::Text> 消息;
  /// The button of 不看广告奖励 and its label (领取, or 确定 when nothing is due).
  ember::Ref<ember::SceneObject> 领取按钮;
  ember::Ref<ember::Text> 领取文字;
  /// The button of 看广告奖励, shown when gold is due.
  ember::Ref<ember::SceneObject> 广告按钮;

  template <class V>
  void Reflect(V& v) {
    v("消息", 消息);
    v("领取按钮", 领取按钮);
    v("领取文字", 领取文字);
    v("广告按钮", 广告按钮);
  }

  void Start() override;
  void OnDestroy() override;

  /// Takes the reward (when one is due) and closes the panel; does nothing while waiting.
  void 不看广告奖励();
  /// The reward paid twice through the rewarded advert "离线" (RewardAdScript pays it when the
  /// advert's reward is earned, then the panel closes). Without an advert ready the message says
  /// so and the next advert is on its way.
  void 看广告奖励();

  /// The answer shown, once it has come.
  const std::optional<OfflineReward>& reward() const { return reward_; }

 private:
  void Show(const OfflineReward& reward);

  std::optional<OfflineReward> reward_;
  bool waiting_ = false;
  bool dealtWith_ = false;
};
