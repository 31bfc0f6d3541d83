// The hurt text: rising along its own up axis, vanishing after its time, and the route helpers.

#include <gtest/gtest.h>

#include "support/Harness.h"
#include "weapons/受伤文字.h"

namespace ember::test {
namespace {

// Checks the hurt text's route helper, which samples a quadratic curve given as start, end and
// control point, and then the component itself in a small scene, where stepping the world moves
// the text and hides it.
TEST(HurtTextTest, TheRouteRunsAlongTheCurveFromStartToEnd) {
  auto route = 受伤文字::计算路线({0, 0}, {2, 0}, {1, 2});
  ASSERT_EQ(route.size(), 101u);
  EXPECT_EQ(route.front(), glm::vec2(0, 0));
  EXPECT_EQ(route.back(), glm::vec2(2, 0));
  // The 101 points lie 0.01 apart in t. At t = 0.01, y is 2 · 0.01 · 0.99 · 2 = 0.0396.
  EXPECT_NEAR(route[1].x, 0.02f, 1e-6f);
  EXPECT_NEAR(route[1].y, 0.0396f, 1e-6f);
  EXPECT_NEAR(route[50].x, 1.0f, 1e-5f) << "halfway, bent toward the control point";
  EXPECT_NEAR(route[50].y, 1.0f, 1e-5f);
  for (std::size_t i = 1; i < route.size(); ++i)
    EXPECT_GT(route[i].x, route[i - 1].x) << "in order, point " << i;
}

TEST(HurtTextTest, RisesAlongItsOwnUpAxisAndVanishesAfterItsTime) {
  Harness world;
  world.BuildScene(R"({"objects": [{"name": "Ouch", "transform": {"rotation": 90},
                                    "components": [{"type": "受伤文字", "moveSpeed": 2, "disappearTime": 1}]}]})");
  SceneObject& text = *world.engine().activeScene().Find("Ouch");
  world.Step(30);
  EXPECT_NEAR(text.transform().position().x, -1.0f, 1e-3f) << "up is -x when turned a quarter";
  EXPECT_NEAR(text.transform().position().y, 0.0f, 1e-4f);
  EXPECT_TRUE(text.activeSelf());
  // This makes 62 frames, just past the 1 s limit.
  world.Step(32);
  EXPECT_FALSE(text.activeSelf());

  // Switching it on must restart the timer; otherwise the text would vanish during these 30
  // frames.
  text.SetActive(true);
  world.Step(30);
  EXPECT_TRUE(text.activeSelf()) << "shown for its full time again";
}

}
}
