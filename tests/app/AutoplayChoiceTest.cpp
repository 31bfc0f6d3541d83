// What the bot makes of what it sees: which pickup it walks to, and which ways a bullet makes
// unsafe.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <optional>
#include <vector>

#include "app/Autoplay.h"

namespace ember::test {
namespace {

using app::Autoplay;

TEST(AutoplayChoiceTest, WalksToTheRichestPickupLyingClearOfEnemies) {
  constexpr float kReach = 1.5f;
  struct Case {
    const char* what;
    std::vector<glm::vec2> pickups, enemies;
    std::optional<glm::vec2> spot;  // where the bot walks, none: it takes nothing
  };
  const Case cases[] = {
      {"a lone pickup: the spot is its reach short of it", {{5, 0}}, {}, glm::vec2(3.5f, 0)},
      {"a heap a little farther beats a nearer single",
       {{3, 0}, {0, 6}, {0.5f, 6}, {0, 6.5f}},
       {},
       glm::vec2(0, 4.5f)},
      {"enemies about, but none near the spot", {{0, 5}}, {{3, 3}, {-3, 2}, {0, -4}}, glm::vec2(0, 3.5f)},
      {"the near pickup sits at the crowd's edge: the clear one",
       {{3, 0}, {-5, 0}},
       {{2, 0.5f}},
       glm::vec2(-3.5f, 0)},
      {"within reach already: it is flying in", {{1, 0}, {-5, 0}}, {}, glm::vec2(0, 0)},
      {"every pickup lies among enemies", {{3, 0}, {0, 4}}, {{1.8f, 0}, {0, 2.8f}}, std::nullopt},
      {"nothing on screen", {}, {{2, 2}}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<glm::vec2> spot = Autoplay::ChoosePickup({0, 0}, c.pickups, c.enemies, kReach);
    ASSERT_EQ(spot.has_value(), c.spot.has_value()) << c.what;
    if (spot) {
      EXPECT_LT(glm::distance(*spot, *c.spot), 1e-4f) << c.what << ": (" << spot->x << ", " << spot->y << ")";
    }
  }
}

TEST(AutoplayChoiceTest, ABulletMakesUnsafeOnlyTheWaysThatMeetIt) {
  // A bullet 3 units to the right flies left at 6 units/s: it arrives in half a second.
  const std::vector<Autoplay::Bullet> bullet{{{3, 0}, {-6, 0}}};
  EXPECT_GT(Autoplay::BulletThreat({0, 0}, {0, 0}, bullet), 0.0f) << "standing still is hit";
  // Running ahead of it (5 units/s) gains little: a bullet that close still catches up.
  EXPECT_GT(Autoplay::BulletThreat({0, 0}, {-5, 0}, std::vector<Autoplay::Bullet>{{{1.2f, 0}, {-6, 0}}}),
            0.0f);
  EXPECT_GT(Autoplay::BulletThreat({0, 0}, {5, 0}, bullet),
            Autoplay::BulletThreat({0, 0}, {0, 0}, bullet) - 1e-6f)
      << "walking into it is no better than standing";
  EXPECT_EQ(Autoplay::BulletThreat({0, 0}, {0, 5}, bullet), 0.0f) << "a step aside clears its path";
  EXPECT_EQ(Autoplay::BulletThreat({0, 0}, {0, -5}, bullet), 0.0f);
  // Farther than it flies within the horizon, or flying away: no threat.
  EXPECT_EQ(Autoplay::BulletThreat({0, 0}, {0, 0}, std::vector<Autoplay::Bullet>{{{8, 0}, {-6, 0}}}), 0.0f);
  EXPECT_EQ(Autoplay::BulletThreat({0, 0}, {0, 0}, std::vector<Autoplay::Bullet>{{{1.5f, 0}, {6, 0}}}), 0.0f);
  // Two bullets on the hero threaten more than one.
  const std::vector<Autoplay::Bullet> two{{{3, 0}, {-6, 0}}, {{0, 3}, {0, -6}}};
  EXPECT_GT(Autoplay::BulletThreat({0, 0}, {0, 0}, two), Autoplay::BulletThreat({0, 0}, {0, 0}, bullet));
}

}
}
