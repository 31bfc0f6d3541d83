#include "PhysicsBaseline.h"

#include <box2d/box2d.h>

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
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), ring(9.0f, 14.0f);
  b2CircleShape circle;
  circle.m_radius = kRadius;
  for (int i = 0; i < count; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    def.gravityScale = 0.0f;
    float a = angle(random), r = ring(random);
    def.position.Set(r * std::cos(a), r * std::sin(a));
    b2Body* body = state_->world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    // As in the arena, enemies pass through each other (layer "Enemy" does not collide with
    // itself): only the broad phase sees the crowd.
    fixture.filter.categoryBits = 0x0004;
    fixture.filter.maskBits = 0xFFFF & ~0x0004;
    body->CreateFixture(&fixture);
    state_->bodies.push_back(body);
  }
}

PhysicsBaseline::~PhysicsBaseline() = default;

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
