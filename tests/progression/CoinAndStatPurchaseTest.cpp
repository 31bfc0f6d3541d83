// Coins in the run's purse and the stat upgrades they buy from the level-up panel.

#include <gtest/gtest.h>

#include <vector>

#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/audio/AudioOutput.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "progression/CoinController.h"
#include "progression/CoinPickup.h"
#include "progression/PlayerStatController.h"
#include "progression/PlayerStatUpgradeDisplay.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

// Follows coins from a drop through the pickup into the purse and its label, then out again
// through the stat purchases that raise the hero's values. The controllers are shared instances,
// so a test may set the purse, levels or tables directly, but the labels and buttons follow only
// after an update or a frame with the panel open. A purchase takes the price, applies the next
// table entry and closes the panel.
class CoinTest : public ::testing::Test {
 protected:
  // Declared first because members are built in order: the references below dereference instance
  // pointers that the arena has to set up.
  Arena arena;
  CoinController& coins = *CoinController::instance;
  UIController& ui = *UIController::instance;
  PlayerController& hero = *PlayerController::instance;
  PlayerStatController& stats = *PlayerStatController::instance;
};

TEST_F(CoinTest, CollectingAndSpendingShowTheTotalButOnlyCollectingSounds) {
  int before = AudioOutput::Current().playsOf("SFX/pickup");
  // A drop lands 0.2 right of and 0.1 above the given point, so subtracting that puts the coin
  // exactly on the hero and it is collected within two frames.
  coins.DropCoin(hero.transform().position() - glm::vec3(0.2f, 0.1f, 0), 3);
  arena.Step(2);
  EXPECT_EQ(coins.currentCoins, 3);
  EXPECT_EQ(ui.coinText->text, "Coins: 3");
  EXPECT_EQ(AudioOutput::Current().playsOf("SFX/pickup"), before + 1);
  coins.SpendCoins(2);
  EXPECT_EQ(ui.coinText->text, "Coins: 1");
  EXPECT_EQ(AudioOutput::Current().playsOf("SFX/pickup"), before + 1);
}

TEST_F(CoinTest, APurseNearTheLargestIntStopsThereInsteadOfWrapping) {
  coins.AddCoins(2147483600);
  // The true sum is 4294967247, which would wrap to -49 in 32 bits. The purse and the separate
  // collected total both have to stop at the limit.
  coins.AddCoins(2147483647);
  EXPECT_EQ(coins.currentCoins, 2147483647);
  EXPECT_EQ(coins.coinsCollected(), 2147483647);
  EXPECT_EQ(ui.coinText->text, "Coins: 2147483647");
}

// Dropped coins come from their pool and go back to it: the next drop reuses the collected
// coin, lying still at its template's speed again.
TEST_F(CoinTest, ADroppedCoinLiesOffsetWaitsForTheHeroAndIsReusedOnceCollected) {
  // Finds coins in active objects; one handed back to the pool is inactive and drops out, which is
  // how the size returns to the starting number.
  auto lying = [&] {
    std::vector<CoinPickup*> found;
    for (auto& root : arena.engine().activeScene().roots()) root->GetComponentsInChildren(found);
    return found;
  };
  std::size_t placed = lying().size();
  coins.DropCoin({6, 6, 0}, 1);
  arena.Step(20);
  ASSERT_EQ(lying().size(), placed + 1);
  CoinPickup* coin = lying().back();
  EXPECT_NEAR(coin->transform().position().x, 6.2f, 1e-5f);
  EXPECT_NEAR(coin->transform().position().y, 6.1f, 1e-5f);
  EXPECT_FALSE(coin->movingToPlayer());
  // Noted before the flight, because flying adds the hero's speed to this field.
  float speed = coin->moveSpeed;
  // The coin lies at x 6.2, so the hero is exactly 1 away: near enough to attract it, but not on
  // top of it, so it has to fly.
  hero.transform().SetPosition({5.2f, 6.1f, 0});
  arena.Step(30);
  EXPECT_FALSE(coin->object().activeInHierarchy()) << "flown to the hero and collected";
  EXPECT_EQ(lying().size(), placed);
  EXPECT_EQ(coins.currentCoins, 1);

  // Moves the hero about 17 units from the drop point, so the reused coin must lie still unless
  // its old flight state survived.
  hero.transform().SetPosition({0, -10, 0});
  // A different amount from the first drop shows that reuse replaces the old value; the purse then
  // ends at 1 + 4 = 5.
  coins.DropCoin({6, 6, 0}, 4);
  arena.Step(20);
  ASSERT_EQ(lying().size(), placed + 1);
  EXPECT_EQ(lying().back(), coin) << "the collected coin, taken from its pool again";
  EXPECT_FALSE(coin->movingToPlayer());
  EXPECT_EQ(coin->moveSpeed, speed) << "the hero's speed added in the last flight is gone";
  EXPECT_EQ(coin->coinAmount, 4);
  hero.transform().SetPosition({5.2f, 6.1f, 0});
  arena.Step(30);
  EXPECT_EQ(coins.currentCoins, 5);
}

TEST_F(CoinTest, StatWidgetsShowValuesCostsAndTheBuyButtonOnlyWhenAffordable) {
  PlayerStatUpgradeDisplay& speed = *ui.moveSpeedUpgradeDisplay;
  ui.levelUpPanel->SetActive(true);
  coins.currentCoins = 9;
  // Writing the purse directly does not refresh the widgets, so this call does. At 9 coins the
  // price of 10 is one short; at exactly 10 the button appears.
  stats.UpdateDisplay();
  EXPECT_EQ(speed.valueText->text, "Value: 5.0->5.5");
  EXPECT_EQ(speed.costText->text, "Cost: 10");
  EXPECT_FALSE(speed.upgradeButton->activeSelf());
  coins.currentCoins = 10;
  arena.Step();  // refreshed every frame while the panel is open
  EXPECT_TRUE(speed.upgradeButton->activeSelf());

  // The last table entry has no next value or price, so both labels say so and the button goes,
  // although the purse still holds 10.
  stats.moveSpeedLevel = static_cast<int>(stats.moveSpeed.size()) - 1;
  stats.UpdateDisplay();
  EXPECT_EQ(speed.valueText->text, "Max Level");
  EXPECT_EQ(speed.costText->text, "Max Level");
  EXPECT_FALSE(speed.upgradeButton->activeSelf());

  PlayerStatUpgradeDisplay& w = *ui.healthUpgradeDisplay;
  w.UpdateDisplay(20, 5.5f, 6.0f);
  EXPECT_EQ(w.valueText->text, "Value: 5.5->6.0");
  EXPECT_EQ(w.costText->text, "Cost: 20");
}

TEST_F(CoinTest, BuyingAStatAppliesItPaysAndClosesThePanel) {
  PlayerHealthController& health = *PlayerHealthController::instance;
  // Entries are price, then value. Going from 100 to 120 also heals by the difference, so 70
  // becomes 90, and the price of 15 leaves 85 coins.
  stats.health = {{0, 100}, {15, 120}};
  health.currentHealth = 70;
  hero.moveSpeed = 9;  // as if the profile's bonus had raised it
  coins.currentCoins = 100;
  ui.levelUpPanel->SetActive(true);
  Time::timeScale = 0;
  // Shows the replaced table and the new purse in the widget, so the button is there to be
  // clicked.
  stats.UpdateDisplay();
  arena.StepSeconds(0.5);  // the panel's buttons ignore presses for its first moment
  ASSERT_TRUE(UiDriver::Click(*ui.healthUpgradeDisplay->upgradeButton));
  EXPECT_FLOAT_EQ(health.currentHealth, 90);
  EXPECT_FLOAT_EQ(health.maxHealth, 120);
  EXPECT_EQ(coins.currentCoins, 85);
  EXPECT_FALSE(ui.levelUpPanel->activeSelf());
  // The purchase also ends the pause that was set above along with the open panel.
  EXPECT_EQ(Time::timeScale, 1.0f);

  ui.PurchaseMoveSpeed();
  EXPECT_FLOAT_EQ(hero.moveSpeed, stats.moveSpeed[1].value) << "the table value replaces the speed";

  // The weapon limit is a whole number but the table holds fractions. 3.5 and 4.5 both round to 4,
  // where rounding halves up would give 5 on the second purchase.
  stats.maxWeapons = {{0, 3}, {1, 3.5f}, {1, 4.5f}};
  ui.PurchaseMaxWeapons();
  EXPECT_EQ(hero.maxWeapons, 4);
  ui.PurchaseMaxWeapons();
  EXPECT_EQ(hero.maxWeapons, 4) << "halves to even";
}

}
}
