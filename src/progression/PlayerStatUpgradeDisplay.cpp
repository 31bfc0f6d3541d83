#include "progression/PlayerStatUpgradeDisplay.h"

#include <fmt/format.h>

#include "platform/content/Reflect.h"
#include "platform/ui/Text.h"
#include "progression/CoinController.h"

using namespace ember;

EMBER_COMPONENT(PlayerStatUpgradeDisplay);

void PlayerStatUpgradeDisplay::UpdateDisplay(int cost, float oldValue, float newValue) {
  valueText->SetText(fmt::format("Value: {:.1f}->{:.1f}", oldValue, newValue));
  costText->SetText("Cost: " + std::to_string(cost));
  upgradeButton->SetActive(CoinController::instance->currentCoins >= cost);
}

void PlayerStatUpgradeDisplay::ShowMaxLevel() {
  valueText->SetText("Max Level");
  costText->SetText("Max Level");
  upgradeButton->SetActive(false);
}
