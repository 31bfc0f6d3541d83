// Pooled enemies switch their bodies off and on every frame: once the world has grown to what a
// run needs, that must not allocate, and each collider must still find the body it belongs to.
// Counts every allocation through operator new of this test program.

#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"
#include "support/CountedAllocations.h"

namespace ember::test {
namespace {

using PooledBodies = PhysicsTest;

/// Made as an enemy is: a body on the object, a trigger on a child.
struct Carrier {
  SceneObject* object = nullptr;
  Rigidbody2D* body = nullptr;
  Collider2D* child = nullptr;
};

Carrier MakeCarrier(float x) {
  Carrier c;
  c.object = &SceneObject::Create("Carrier");
  c.object->transform().SetPosition({x, 0.0f, 0.0f});
  c.body = &c.object->AddComponent<Rigidbody2D>();
  c.body->SetGravityScale(0.0f);
  SceneObject& child = SceneObject::Create("Hitbox", &c.object->transform());
  auto& trigger = child.AddComponent<CircleCollider2D>();
  trigger.SetTrigger(true);
  c.child = &trigger;
  return c;
}

TEST_F(PooledBodies, ComingAndGoingKeepsEachColliderOnItsBodyWithoutAllocating) {
  std::vector<Carrier> crowd;
  for (int i = 0; i < 64; ++i) crowd.push_back(MakeCarrier(3.0f * static_cast<float>(i)));
  // Put away and taken again in a shuffled order, so that the bodies' slots in the world move.
  auto cycle = [&](int round) {
    for (std::size_t i = round % 2; i < crowd.size(); i += 2) crowd[i].object->SetActive(false);
    for (std::size_t i = 0; i < crowd.size(); i += 3) crowd[i].object->SetActive(false);
    for (std::size_t i = crowd.size(); i-- > 0;) crowd[i].object->SetActive(true);
  };
  for (int round = 0; round < 3; ++round) {
    cycle(round);
    engine.Tick();
  }
  long before = allocations;
  for (int round = 0; round < 200; ++round) cycle(round);
  EXPECT_EQ(allocations - before, 0);
  engine.Tick();
  ASSERT_EQ(world.bodyCount(), crowd.size());
  for (const Carrier& c : crowd) {
    ASSERT_EQ(c.child->attachedRigidbody(), c.body);
    ASSERT_EQ(c.body->attachedColliders().size(), 1u);
  }

  // A live carrier still lends its body to a collider added under it.
  Carrier& kept = crowd[5];
  auto& added = SceneObject::Create("Added", &kept.object->transform()).AddComponent<BoxCollider2D>();
  EXPECT_EQ(added.attachedRigidbody(), kept.body);
  EXPECT_EQ(world.bodyCount(), crowd.size());

  // A carrier that has gone leaves nothing behind: the next object, made in its place in the
  // handle table, and that object's child get static bodies of their own.
  Handle gone = crowd[7].object->handle();
  Destroy(*crowd[7].object);
  engine.Tick();
  ASSERT_EQ(world.bodyCount(), crowd.size() - 1);
  SceneObject& next = SceneObject::Create("Next");
  ASSERT_EQ(next.handle().index, gone.index) << "the test needs the slot reused";
  auto& own = next.AddComponent<CircleCollider2D>();
  auto& below = SceneObject::Create("Below", &next.transform()).AddComponent<CircleCollider2D>();
  EXPECT_EQ(own.attachedRigidbody(), nullptr);
  EXPECT_EQ(below.attachedRigidbody(), nullptr);
  EXPECT_EQ(world.bodyCount(), crowd.size() + 1);
}

}
}
