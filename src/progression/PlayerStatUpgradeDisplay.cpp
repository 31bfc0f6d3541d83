/*
 * Writes one stat's next upgrade into its widget, or marks the stat as finished. The buy button's
 * active state is set from the coins held at that moment, so the display must be refreshed when
 * they change.
 */
#include "progression/PlayerStatUpgradeDisplay.h"

#include <fmt/format.h>

#include <iterator>

#include "platform/content/Reflect.h"
#include "platform/ui/Text.h"
#include "progression/CoinController.h"

using namespace ember;

EMBER_COMPONENT(PlayerStatUpgradeDisplay, CoinController);

void PlayerStatUpgradeDisplay::UpdateDisplay(int cost, float oldValue, float newValue) {
  // Formatted on the stack: the panel is rewritten at every level-up.
  fmt::memory_buffer line;
  fmt::format_to(std::back_inserter(line), "Value: {:.1f}->{:.1f}", oldValue, newValue);
  valueText->SetText({line.data(), line.size()});
  // Empties the buffer for the second line; otherwise the cost would follow the value text.
  line.clear();
  fmt::format_to(std::back_inserter(line), "Cost: {}", cost);
  costText->SetText({line.data(), line.size()});
  // Holding exactly the cost is enough.
  upgradeButton->SetActive(CoinController::instance->currentCoins >= cost);
}

void PlayerStatUpgradeDisplay::ShowMaxLevel() {
  valueText->SetText("Max Level");
  costText->SetText("Max Level");
  upgradeButton->SetActive(false);
}
