// Pooled enemies switch their bodies off and on every frame: once the world has grown to what a
// run needs, that must not allocate, and each collider must still find the body it belongs to.
// A body put away with its object is kept switched off; it must leave every contact and query
// and come back as its object is then. Counts every allocation through operator new of this
// test program.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

std::vector<std::string> NamesAt(PhysicsWorld& world, glm::vec2 at, float radius) {
  std::vector<Collider2D*> found;
  world.OverlapCircle(at, radius, ~0u, found);
  std::vector<std::string> names;
  for (Collider2D* c : found) names.push_back(c->name());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> events) {
  std::sort(events.begin(), events.end());
  return events;
}

TEST_F(PooledBodies, ABodyPutAwayLeavesTheWorldAndComesBackAsItsObjectIsThen) {
  SceneObject& post = Make("Post", {0.0f, 0.0f}, {.radius = 0.5f, .trigger = true});
  SceneObject& far = Make("Far", {20.0f, 0.0f}, {.radius = 0.5f, .body = BodyType::Static});
  Carrier c = MakeCarrier(0.0f);
  auto& own = c.object->AddComponent<CircleCollider2D>();
  own.SetRadius(0.3f);
  auto& log = c.object->AddComponent<ContactLog>();
  engine.Tick();
  ASSERT_EQ(Sorted(LogOf(post).Take()), (std::vector<std::string>{"enter Carrier", "enter Hitbox"}));
  log.Take();
  std::size_t bodies = world.bodyCount();

  c.object->SetActive(false);
  EXPECT_EQ(Sorted(LogOf(post).Take()), (std::vector<std::string>{"exit Carrier", "exit Hitbox"}));
  EXPECT_EQ(world.bodyCount(), bodies - 1);
  EXPECT_TRUE(c.body->attachedColliders().empty());
  engine.Tick();
  EXPECT_EQ(NamesAt(world, {0.0f, 0.0f}, 0.1f), (std::vector<std::string>{"Post"}));

  // Changed while away: moved next to Far, the own circle grown, the hitbox made solid, and the
  // body given a velocity.
  c.object->transform().SetPosition({19.2f, 0.0f, 0.0f});
  own.SetRadius(0.6f);
  c.child->SetTrigger(false);
  c.body->SetVelocity({0.0f, 3.0f});
  c.object->SetActive(true);
  EXPECT_EQ(world.bodyCount(), bodies);
  EXPECT_EQ(c.body->attachedColliders().size(), 2u);
  EXPECT_EQ(own.attachedRigidbody(), c.body);
  EXPECT_EQ(c.child->attachedRigidbody(), c.body);
  EXPECT_EQ(NamesAt(world, {0.0f, 0.0f}, 0.1f), (std::vector<std::string>{"Post"}));
  EXPECT_EQ(NamesAt(world, {19.2f, 0.55f}, 0.01f), (std::vector<std::string>{"Carrier"}))
      << "the own circle, at the new place and of the new size";
  EXPECT_EQ(c.body->velocity(), glm::vec2(0.0f, 3.0f));
  engine.Tick();
  EXPECT_TRUE(LogOf(post).Take().empty());
  EXPECT_EQ(Sorted(LogOf(far).Take()), (std::vector<std::string>{"hit Carrier", "hit Hitbox"}))
      << "the hitbox is solid now";
  EXPECT_GT(Position(*c.object).y, 0.0f) << "moving at the velocity it was given";
}

TEST_F(PooledBodies, ShapesGoneOrSwitchedOffWhileAwayDoNotComeBack) {
  Carrier c = MakeCarrier(0.0f);
  auto& second = SceneObject::Create("Second", &c.object->transform()).AddComponent<BoxCollider2D>();
  auto& third = SceneObject::Create("Third", &c.object->transform()).AddComponent<CircleCollider2D>();
  engine.Tick();
  ASSERT_EQ(c.body->attachedColliders().size(), 3u);

  c.object->SetActive(false);
  Destroy(second.object());
  third.SetEnabled(false);
  engine.Tick();
  c.object->SetActive(true);
  ASSERT_EQ(c.body->attachedColliders().size(), 1u);
  EXPECT_EQ(c.body->attachedColliders()[0], c.child);
  EXPECT_EQ(NamesAt(world, {0.0f, 0.0f}, 0.1f), (std::vector<std::string>{"Hitbox"}));
  third.SetEnabled(true);
  EXPECT_EQ(third.attachedRigidbody(), c.body);
  EXPECT_EQ(NamesAt(world, {0.0f, 0.0f}, 0.1f), (std::vector<std::string>{"Hitbox", "Third"}));

  // The body itself switched off while away: its colliders get static bodies of their own.
  c.object->SetActive(false);
  c.body->SetEnabled(false);
  c.object->SetActive(true);
  EXPECT_EQ(c.child->attachedRigidbody(), nullptr);
  EXPECT_EQ(NamesAt(world, {0.0f, 0.0f}, 0.1f), (std::vector<std::string>{"Hitbox", "Third"}));

  // Destroyed while away, body and all: nothing is left in the world (and the world's teardown
  // finds nothing of it either).
  std::size_t bodies = world.bodyCount();
  c.object->SetActive(false);
  Destroy(*c.object);
  engine.Tick();
  EXPECT_EQ(world.bodyCount(), bodies - 2);
  EXPECT_TRUE(NamesAt(world, {0.0f, 0.0f}, 0.1f).empty());
  Carrier kept = MakeCarrier(5.0f);
  kept.object->SetActive(false);
}
}
}
