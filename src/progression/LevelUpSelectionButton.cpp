#include "progression/LevelUpSelectionButton.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "progression/UIController.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(LevelUpSelectionButton);

namespace {
[[maybe_unused]] const bool registered =
    UiActions::Add("SelectUpgrade", &LevelUpSelectionButton::SelectUpgrade);
}

void LevelUpSelectionButton::UpdateButtonDisplay(Weapon& w) {
  const std::string& name = w.object().name;
  if (w.object().activeSelf()) {
    upgradeDescText->SetText(w.currentStats().upgradeText);
    weaponIcon->sprite = w.icon;
    nameLevelText->SetText(name + " - 等级 " + std::to_string(w.weaponLevel));
  } else {
    upgradeDescText->SetText("未解锁 " + name);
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
  if (!weapon) return;
  if (weapon->object().activeSelf())
    weapon->LevelUp();
  else
    PlayerController::instance->AddWeapon(*weapon);
  UIController::instance->levelUpPanel->SetActive(false);
  Time::timeScale = 1.0f;
}
