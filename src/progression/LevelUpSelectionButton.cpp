/*
 * Binds a panel button to a weapon and applies that weapon when the button is used.
 * UpdateButtonDisplay fills the texts and icon and remembers the weapon; SelectUpgrade, reached
 * through the action registered here, acts on it, closes the panel and restarts time. Both read
 * the weapon object's active state as "carried", so text and effect agree.
 */
#include "progression/LevelUpSelectionButton.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "progression/LevelUpBurst.h"
#include "progression/UIController.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(LevelUpSelectionButton, PlayerController, UIController);

namespace {
[[maybe_unused]] const bool registered =
    UiActions::Add("SelectUpgrade", &LevelUpSelectionButton::SelectUpgrade);
}

void LevelUpSelectionButton::UpdateButtonDisplay(Weapon& w) {
  const std::string& name = w.object().name;
  // Formatted on the stack: the buttons are rewritten at every level-up.
  fmt::memory_buffer line;
  if (w.object().activeSelf()) {
    upgradeDescText->SetText(w.currentStats().upgradeText);
    weaponIcon->sprite = w.icon;
    fmt::format_to(std::back_inserter(line), "{} - 等级 {}", name, w.weaponLevel);
    nameLevelText->SetText({line.data(), line.size()});
  } else {
    fmt::format_to(std::back_inserter(line), "未解锁 {}", name);
    upgradeDescText->SetText({line.data(), line.size()});
    weaponIcon->sprite = w.icon;
    nameLevelText->SetText(name);
  }
  assignedWeapon_ = &w;
}

Weapon* LevelUpSelectionButton::assignedWeapon() const {
  return assignedWeapon_.get();
}

void LevelUpSelectionButton::SelectUpgrade() {
  Weapon* weapon = assignedWeapon_.get();
  // With no weapon assigned the panel stays open and the time scale unchanged.
  if (!weapon) return;
  if (weapon->object().activeSelf())
    weapon->LevelUp();
  else
    PlayerController::instance->AddWeapon(*weapon);
  UIController& ui = *UIController::instance;
  ui.levelUpPanel->SetActive(false);
  Time::timeScale = 1.0f;
  if (LevelUpBurst* burst = LevelUpBurst::instance.get()) {
    // The button's place in the panel's list picks the flash, so levelUpButtons and cardFlashes
    // must share one order.
    auto card = std::find(ui.levelUpButtons.begin(), ui.levelUpButtons.end(), this);
    burst->FlashCard(static_cast<int>(card - ui.levelUpButtons.begin()));
  }
}
