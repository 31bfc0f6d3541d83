/*
 * Keeps the hero's stat levels and sells the next one for coins. Start fills three of the authored
 * tables up to their level counts, so purchases and widgets can index them by level. Each Purchase
 * method raises its level, pays that entry's cost, refreshes the widgets and copies the new value
 * into the hero's components, which hold the stat in use.
 */
#include "progression/PlayerStatController.h"

#include <cmath>
#include <string>
#include <utility>

#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "progression/CoinController.h"
#include "progression/PlayerStatUpgradeDisplay.h"
#include "progression/UIController.h"

using namespace ember;

EMBER_COMPONENT(PlayerStatController, UIController, CoinController, PlayerController, PlayerHealthController);

namespace {
void Show(PlayerStatUpgradeDisplay* widget, const std::vector<PlayerStatValue>& table, int level) {
  if (!widget) return;
  // The next entry must exist to show a price: with five entries, level 3 offers level 4, and
  // level 4 reads as the maximum.
  if (level < static_cast<int>(table.size()) - 1)
    widget->UpdateDisplay(table[level + 1].cost, table[level].value, table[level + 1].value);
  else
    widget->ShowMaxLevel();
}
}

void PlayerStatController::Awake() {
  instance = this;
}

void PlayerStatController::Start() {
  // maxWeapons is not extended: its last authored entry is its top level.
  ExtendTable(moveSpeed, moveSpeedLevelCount);
  ExtendTable(health, healthLevelCount);
  ExtendTable(pickupRange, pickupRangeLevelCount);
}

std::optional<FieldProblem> PlayerStatController::CheckFields() const {
  const std::pair<const char*, const std::vector<PlayerStatValue>*> extended[] = {
      {"moveSpeed", &moveSpeed}, {"health", &health}, {"pickupRange", &pickupRange}};
  for (const auto& [name, table] : extended)
    if (table->size() < 2)
      return FieldProblem{name,
                          "a stat table needs levels 0 and 1 (at least two entries) to be extended, found " +
                              std::to_string(table->size())};
  if (maxWeapons.empty())
    return FieldProblem{"maxWeapons", "the weapon slots need level 0 (at least one entry)"};
  return std::nullopt;
}

void PlayerStatController::ExtendTable(std::vector<PlayerStatValue>& table, int levelCount) {
  if (table.size() < 2) return;
  int i = static_cast<int>(table.size()) - 1;
  // Entries {0, 5} and {10, 6} with a levelCount of 3 grow by {20, 7} and {30, 8}.
  while (i < levelCount) {
    // Copies first: push_back may move the elements the new entry is made from.
    const PlayerStatValue last = table[i], first = table[0], second = table[1];
    table.emplace_back(last.cost + second.cost, last.value + (second.value - first.value));
    ++i;
  }
}

void PlayerStatController::Update() {
  UIController* ui = UIController::instance.get();
  if (ui && ui->levelUpPanel && ui->levelUpPanel->activeSelf()) UpdateDisplay();
}

void PlayerStatController::UpdateDisplay() {
  UIController& ui = *UIController::instance;
  Show(ui.moveSpeedUpgradeDisplay.get(), moveSpeed, moveSpeedLevel);
  Show(ui.healthUpgradeDisplay.get(), health, healthLevel);
  Show(ui.pickupRangeUpgradeDisplay.get(), pickupRange, pickupRangeLevel);
  Show(ui.maxWeaponsUpgradeDisplay.get(), maxWeapons, maxWeaponsLevel);
}

void PlayerStatController::PurchaseMoveSpeed() {
  // Raised first, since entry k holds the price of reaching level k. A next entry must exist; the
  // widget hides its buy button at the last level.
  ++moveSpeedLevel;
  CoinController::instance->SpendCoins(moveSpeed[moveSpeedLevel].cost);
  // Comes after the spend, because each widget compares currentCoins with its next cost.
  UpdateDisplay();
  PlayerController::instance->moveSpeed = moveSpeed[moveSpeedLevel].value;
}

void PlayerStatController::PurchaseHealth() {
  ++healthLevel;
  CoinController::instance->SpendCoins(health[healthLevel].cost);
  UpdateDisplay();
  PlayerHealthController& hero = *PlayerHealthController::instance;
  hero.maxHealth = health[healthLevel].value;
  // Only the gain is added, so damage taken stays: when the maximum goes from 100 to 120, a hero
  // at 70 gets 90.
  hero.currentHealth += health[healthLevel].value - health[healthLevel - 1].value;
}

void PlayerStatController::PurchasePickupRange() {
  ++pickupRangeLevel;
  CoinController::instance->SpendCoins(pickupRange[pickupRangeLevel].cost);
  UpdateDisplay();
  PlayerController::instance->pickupRange = pickupRange[pickupRangeLevel].value;
}

void PlayerStatController::PurchaseMaxWeapons() {
  ++maxWeaponsLevel;
  CoinController::instance->SpendCoins(maxWeapons[maxWeaponsLevel].cost);
  UpdateDisplay();
  // Rounded, since a plain cast would cut a float of 2.9999 down to 2.
  PlayerController::instance->maxWeapons =
      static_cast<int>(std::nearbyint(maxWeapons[maxWeaponsLevel].value));
}
