// The pulse of an enemy's sprite between its two sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "arena/EnemyAnimation.h"
#include "support/Harness.h"

namespace ember::test {
namespace {

// Steps a scene with one pulsing enemy frame by frame and watches its sprite's scale swing between
// 0.5 and 1. The speed drawn for this copy is read after the first step, since the bound on each
// frame's change rests on it.
TEST(EnemyAnimationTest, PulsesBetweenItsSizesAtItsOwnSpeed) {
  Harness world;
  world.BuildScene(R"({"objects": [
    {"name": "Pulse", "components": [{"type": "EnemyAnimation", "sprite": "#Pulse/Sprite", "speed": 1, "minSize": 0.5, "maxSize": 1}],
     "children": [{"name": "Sprite"}]}]})");
  auto& pulse = *world.engine().activeScene().Find("Pulse")->GetComponent<EnemyAnimation>();
  Transform& sprite = pulse.sprite->transform();
  world.Step();
  float speed = pulse.pulseSpeed();
  EXPECT_GE(speed, 0.75f);
  EXPECT_LE(speed, 1.25f);
  EXPECT_EQ(pulse.speed, 1.0f) << "the template's value stays: pooled copies are made from it";

  // Each starts at the far end of the range, so the loop has to pull both to the sizes really
  // reached.
  float low = 1, high = 0, previous = sprite.localScale().x;
  int turns = 0;
  float aim = pulse.activeSize();
  for (int frame = 0; frame < 240; ++frame) {
    world.Step();
    glm::vec3 s = sprite.localScale();
    EXPECT_EQ(s.x, s.y);
    // The scale moves as one 3D vector: each axis by at most speed / √3 per second.
    EXPECT_LE(std::abs(s.x - previous), speed / 60.0f / std::sqrt(3.0f) + 1e-5f);
    low = std::min(low, s.x);
    high = std::max(high, s.x);
    previous = s.x;
    if (pulse.activeSize() != aim) ++turns, aim = pulse.activeSize();
  }
  EXPECT_EQ(low, 0.5f) << "lands exactly on each size";
  EXPECT_EQ(high, 1.0f);
  // At the slowest speed, 0.75, a half pulse of 0.866 takes about 1.15 s, so 4 s hold three.
  EXPECT_GE(turns, 3) << "4 s, a half pulse being 0.5 · √3 long";
}

}
}
