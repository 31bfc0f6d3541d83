#include "services/RewardAdScript.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"

using namespace ember;

EMBER_COMPONENT(RewardAdScript);

void RewardAdScript::开始() {
  Log::Info("InitSDK");
}

void RewardAdScript::ShowRewardAD(const std::string&) {
  Log::Info("ShowReward");
  Log::Info("ad not ready, check your log");
}
