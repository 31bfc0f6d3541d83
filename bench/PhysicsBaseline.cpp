#include "PhysicsBaseline.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace bench {

// The arena's enemies: circles of this radius moving at this speed (world units).
constexpr float kRadius = 0.35f;
constexpr float kSpeed = 2.0f;

struct PhysicsBaseline::State {
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<b2Body*> bodies;
};

PhysicsBaseline::PhysicsBaseline(int count, unsigned seed) : state_(std::make_unique<State>()) {
  state_->world.SetAllowSleeping(false);
  // Start positions: the points of a grid (spacing 0.8, so no two bodies overlap) outside the
  // view's radius, nearest first, each nudged a little at random; the crowd then closes in.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
  std::vector<b2Vec2> spots;
  int half = static_cast<int>(std::sqrt(static_cast<float>(count)) * 0.9f) + 16;
  for (int y = -half; y <= half; ++y)
    for (int x = -half; x <= half; ++x) {
      b2Vec2 p(x * 0.8f, y * 0.8f);
      if (p.Length() >= 9.0f) spots.push_back(p);
    }
  std::sort(spots.begin(), spots.end(),
            [](const b2Vec2& a, const b2Vec2& b) { return a.LengthSquared() < b.LengthSquared(); });
  b2CircleShape circle;
  circle.m_radius = kRadius;
  for (int i = 0; i < count; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    def.gravityScale = 0.0f;
    const b2Vec2& spot = spots[static_cast<std::size_t>(i) % spots.size()];
    def.position.Set(spot.x + jitter(random), spot.y + jitter(random));
    b2Body* body = state_->world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    body->CreateFixture(&fixture);
    state_->bodies.push_back(body);
  }
}

PhysicsBaseline::~PhysicsBaseline() = default;

b2World& PhysicsBaseline::world() {
  return state_->world;
}

void PhysicsBaseline::Step(float dt) {
  for (b2Body* body : state_->bodies) {
    b2Vec2 to = -body->GetPosition();
    float length = to.Length();
    if (length > 1e-4f) to *= kSpeed / length;
    body->SetLinearVelocity(to);
  }
  state_->world.Step(dt, 8, 3);
}

}
