#pragma once
// The game's glue to the rewarded-video advertising service.

#include <string>

#include "ui/singletonMono.h"

class RewardAdScript : public singletonMono<RewardAdScript> {
 public:
  /// Starts the service and loads the first advert.
  void 开始();
  /// Shows the advert ready for the game's placement, rewarding `a` when it has been watched.
  void ShowRewardAD(const std::string& a);
};
