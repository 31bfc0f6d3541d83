// Particle effects: how many particles live after bursts and steady emission, and that they
// follow scaled time.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Core.h"
#include "platform/render/ParticleEffect.h"

namespace ember::test {
namespace {

class ParticleEffectTest : public ::testing::Test {
 protected:
  // The time scale is static, so a test that freezes it must not leave it at 0 for the next.
  void TearDown() override { Time::timeScale = 1.0f; }

  ParticleEffect& Make(std::function<void(ParticleEffect&)> configure) {
    SceneObject& o = SceneObject::Create("fx");
    o.SetActive(false);  // fields set before the first enable, as content does
    auto& fx = o.AddComponent<ParticleEffect>();
    configure(fx);
    // Enabling releases the burst, using the counts and lifetimes that configure has just set.
    o.SetActive(true);
    return fx;
  }
  Engine engine{{.fixedDeltaTime = 0.1f}};
};

TEST_F(ParticleEffectTest, CountsFollowBurstRateLifetimeAndCap) {
  // Steps are 0.1 s. At 20 per second each step adds 2 particles, and with a life of 0.45 s those
  // aged 0 to 0.4 remain: 5 steps x 2 = 10. Without looping, emission stops after the 1 s
  // duration, so 10 per second gives 10 even after 3 s.
  struct Case {
    const char* what;
    int burst;
    float rate;
    float life;
    int cap;
    bool looping;
    int frames;
    int alive;
  } cases[] = {
      {"a burst alone", 12, 0.0f, 1.05f, 200, true, 5, 12},
      {"a burst dies out", 12, 0.0f, 0.35f, 200, true, 5, 0},
      {"10 per second for 0.5 s", 0, 10.0f, 5.0f, 200, true, 5, 5},
      {"only the last 0.45 s live", 0, 20.0f, 0.45f, 200, true, 20, 10},
      {"capped", 50, 100.0f, 5.0f, 30, true, 10, 30},
      {"emission ends with the duration", 0, 10.0f, 5.0f, 200, false, 30, 10},
  };
  for (const Case& c : cases) {
    ParticleEffect& fx = Make([&](ParticleEffect& e) {
      e.burstCount = c.burst;
      e.emissionRate = c.rate;
      // Both ends of the range are equal, so no random choice affects the counts. The short lives
      // fall between steps, which keeps rounding from deciding whether a particle is still alive.
      e.lifetime = {c.life, c.life};
      e.maxParticles = c.cap;
      e.looping = c.looping;
      e.duration = 1.0f;
    });
    engine.Run(c.frames);
    EXPECT_EQ(fx.particleCount(), c.alive) << c.what;
    Destroy(fx.object());
    engine.Tick();
  }
}

TEST_F(ParticleEffectTest, FreezesWithTimeScaleAndStops) {
  ParticleEffect& fx = Make([](ParticleEffect& e) {
    e.emissionRate = 10.0f;
    e.lifetime = {0.55f, 0.55f};
    e.speed = {2.0f, 2.0f};
    e.directionDegrees = 0.0f;
    e.spreadDegrees = 0.0f;
  });
  // Leaves three particles aged 0.2, 0.1 and 0 s, oldest first. The lead has moved 0.2 x 2 = 0.4
  // along x, as angle 0 points that way and the spread is 0.
  engine.Run(3);
  ASSERT_EQ(fx.particleCount(), 3);
  glm::vec2 lead = fx.WorldPosition(fx.particles().front());
  EXPECT_NEAR(lead.x, 0.4f, 1e-4f) << "2 units per second since the frame after its birth";

  Time::timeScale = 0.0f;
  engine.Run(10);
  EXPECT_EQ(fx.particleCount(), 3) << "no emission and no ageing while frozen";
  EXPECT_EQ(fx.WorldPosition(fx.particles().front()), lead);

  Time::timeScale = 1.0f;
  fx.Stop();
  // The ages become 0.7, 0.6 and 0.5 s against a life of 0.55 s, so one particle is left; two more
  // steps end that one too.
  engine.Run(5);
  EXPECT_EQ(fx.particleCount(), 1) << "stopped: the living finish, none are added";
  EXPECT_TRUE(fx.isAlive());
  engine.Run(2);
  EXPECT_FALSE(fx.isAlive());
}

TEST_F(ParticleEffectTest, OneShotEffectDestroysItsObjectWhenDone) {
  ParticleEffect& fx = Make([](ParticleEffect& e) {
    e.looping = false;
    e.duration = 0.2f;
    e.burstCount = 4;
    e.emissionRate = 0.0f;
    e.lifetime = {0.25f, 0.25f};
    e.startSize = 1.0f;
    e.endSize = 0.0f;
    e.destroyWhenFinished = true;
  });
  // Taken before any tick, because the effect later destroys its own object: this reference then
  // reads as null, while fx must no longer be used.
  Ref<SceneObject> object(fx.object());
  engine.Tick();
  // The burst was released on enabling, so after one tick its age is 0.1 of 0.25 s, or 40 percent,
  // and the size is 1 - 0.4 = 0.6.
  EXPECT_FLOAT_EQ(fx.SizeOf(fx.particles().front()), 0.6f) << "size runs from start to end over the life";
  // Runs past both the 0.2 s duration and the 0.25 s life, after which the object is removed.
  engine.Run(5);
  EXPECT_EQ(object, nullptr);
}

}
}
