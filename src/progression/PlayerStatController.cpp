#include "progression/PlayerStatController.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(PlayerStatController);

void PlayerStatController::Awake() { instance = this; }

void PlayerStatController::Start() {
  ExtendTable(moveSpeed, moveSpeedLevelCount);
  ExtendTable(health, healthLevelCount);
  ExtendTable(pickupRange, pickupRangeLevelCount);
}

void PlayerStatController::ExtendTable(std::vector<PlayerStatValue>& table, int levelCount) {
  int i = static_cast<int>(table.size()) - 1;
  while (i < levelCount) {
    // Copies first: push_back may move the elements the new entry is made from.
    const PlayerStatValue last = table[i], first = table[0], second = table[1];
    table.emplace_back(last.cost + second.cost, last.value + (second.value - first.value));
    ++i;
  }
}
