#pragma once
// One stat widget of the level-up panel: current and next value, the cost, and a buy button
// shown only when the purse covers the cost.

#include "platform/core/SceneObject.h"

namespace ember {
class Text;
}

class PlayerStatUpgradeDisplay : public ember::Component {
 public:
  ember::Ref<ember::Text> valueText;
  ember::Ref<ember::Text> costText;
  ember::Ref<ember::SceneObject> upgradeButton;

  void UpdateDisplay(int cost, float oldValue, float newValue);
  void ShowMaxLevel();

  template <class V>
  void Reflect(V& v) {
    v("valueText", valueText);
    v("costText", costText);
    v("upgradeButton", upgradeButton);
  }
};
