#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "platform/content/Reflect.h"

namespace ember::test {
namespace {

using PhysicsBodies = PhysicsTest;

TEST_F(PhysicsBodies, VelocityAndGravityMoveTheTransform) {
  struct Case {
    const char* name;
    BodyType type;
    float gravityScale;
    glm::vec2 velocity;
    glm::vec2 after;  // position after 60 frames of 1/60 s
  } cases[] = {
      {"no gravity", BodyType::Dynamic, 0.0f, {3.0f, 1.0f}, {3.0f, 1.0f}},
      // Semi-implicit Euler: y = g dt² n(n + 1) / 2.
      {"falling", BodyType::Dynamic, 1.0f, {0.0f, 0.0f}, {0.0f, -9.81f / 3600.0f * 1830.0f}},
      {"half gravity", BodyType::Dynamic, 0.5f, {0.0f, 0.0f}, {0.0f, -9.81f / 7200.0f * 1830.0f}},
      {"kinematic ignores gravity", BodyType::Kinematic, 1.0f, {0.0f, -2.0f}, {0.0f, -2.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = Make(c.name, {0, 0}, {.body = c.type});
    auto& rb = *o.GetComponent<Rigidbody2D>();
    rb.SetGravityScale(c.gravityScale);
    rb.SetVelocity(c.velocity);
    engine.Run(60);
    EXPECT_NEAR(Position(o).x, c.after.x, 1e-3f);
    EXPECT_NEAR(Position(o).y, c.after.y, 1e-3f);
    EXPECT_NEAR(rb.position().y, c.after.y, 1e-3f);
    if (c.gravityScale == 0.0f) {
      EXPECT_EQ(rb.velocity(), c.velocity);
    }
    Destroy(o);
    engine.Tick();
  }
}

TEST_F(PhysicsBodies, MovePositionReachesTheTargetInOneStepAndKeepsVelocity) {
  SceneObject& o = Make("Mover", {0, 0}, {.body = BodyType::Dynamic});
  auto& rb = *o.GetComponent<Rigidbody2D>();
  rb.SetVelocity({1.0f, 0.0f});
  rb.MovePosition({2.0f, 3.0f});
  EXPECT_EQ(Position(o), glm::vec2(0.0f)) << "not before the step";
  engine.Tick();
  EXPECT_NEAR(Position(o).x, 2.0f, 1e-5f);
  EXPECT_NEAR(Position(o).y, 3.0f, 1e-5f);
  EXPECT_EQ(rb.velocity(), glm::vec2(1.0f, 0.0f));
}

TEST_F(PhysicsBodies, CollidersAttachToTheNearestBody) {
  // A body on the parent carries the child's collider.
  SceneObject& parent = SceneObject::Create("Parent");
  auto& rb = parent.AddComponent<Rigidbody2D>();
  rb.SetGravityScale(0.0f);
  SceneObject& child = SceneObject::Create("Child", &parent.transform());
  child.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  auto& childCollider = child.AddComponent<CircleCollider2D>();
  EXPECT_EQ(childCollider.attachedRigidbody(), &rb);
  EXPECT_EQ(world.bodyCount(), 1u);
  rb.SetVelocity({0.0f, 1.0f});
  engine.Run(60);
  EXPECT_NEAR(child.transform().position().y, 1.0f, 1e-3f);
  EXPECT_EQ(Physics2D::OverlapCircleAll({1.0f, 1.0f}, 0.1f).size(), 1u) << "the shape moved with the body";

  // Listed before the body on its object: the collider moves onto the body once it exists.
  SceneObject& other = SceneObject::Create("Other");
  other.transform().SetPosition({5.0f, 0.0f, 0.0f});
  auto& first = other.AddComponent<BoxCollider2D>();
  EXPECT_EQ(first.attachedRigidbody(), nullptr);
  auto& later = other.AddComponent<Rigidbody2D>();
  EXPECT_EQ(first.attachedRigidbody(), &later);
  EXPECT_EQ(world.bodyCount(), 2u);

  // Without its body the collider gets a static one of its own that follows the transform.
  later.SetEnabled(false);
  EXPECT_EQ(first.attachedRigidbody(), nullptr);
  EXPECT_EQ(world.bodyCount(), 2u);
  other.transform().SetPosition({8.0f, 0.0f, 0.0f});
  engine.Tick();
  ASSERT_EQ(Physics2D::OverlapCircleAll({8.0f, 0.0f}, 0.1f).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapCircleAll({8.0f, 0.0f}, 0.1f)[0], &first);
}

// Objects released from their scene and deleted run no OnDisable: their bodies must still go.
// (They carry only physics components, which the engine's update lists never hold.)
TEST_F(PhysicsBodies, ObjectsDeletedWithoutTheirLifecycleLeaveNoBody) {
  SceneObject& hero = Make("Hero", {0, 0}, {.trigger = true, .body = BodyType::Dynamic});
  SceneObject& carried = SceneObject::Create("Carried");
  carried.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
  SceneObject::Create("Child", &carried.transform()).AddComponent<CircleCollider2D>();
  SceneObject::Create("Loose").AddComponent<BoxCollider2D>();
  engine.Tick();
  ASSERT_EQ(world.bodyCount(), 3u);
  ASSERT_EQ(LogOf(hero).Take().size(), 2u);

  for (const char* name : {"Carried", "Loose"})
    engine.activeScene().Release(*engine.activeScene().Find(name)).reset();
  EXPECT_EQ(world.bodyCount(), 1u);
  engine.Run(3);
  EXPECT_TRUE(LogOf(hero).events.empty()) << "the dropped side's events are dropped with it";
}

TEST_F(PhysicsBodies, ContentSetsTheFieldsByName) {
  struct Case {
    const char* type;
    const char* json;
  } cases[] = {
      {"Rigidbody2D",
       R"({"bodyType": "Kinematic", "gravityScale": 0, "fixedRotation": true, "linearDrag": 0.5})"},
      {"CircleCollider2D", R"({"radius": 0.4, "isTrigger": true, "offset": [0.1, 0.2]})"},
      {"BoxCollider2D", R"({"size": [2, 3]})"},
  };
  std::vector<std::unique_ptr<Component>> made;
  for (const Case& c : cases) {
    const ComponentType* type = TypeRegistry::Find(c.type);
    ASSERT_NE(type, nullptr) << c.type;
    made.push_back(type->create());
    ReadContext context("test.json");
    type->read(*made.back(), Json::parse(c.json), context);
  }
  auto& rb = static_cast<Rigidbody2D&>(*made[0]);
  EXPECT_EQ(rb.bodyType(), BodyType::Kinematic);
  EXPECT_EQ(rb.gravityScale(), 0.0f);
  EXPECT_TRUE(rb.fixedRotation());
  EXPECT_EQ(rb.linearDrag(), 0.5f);
  auto& circle = static_cast<CircleCollider2D&>(*made[1]);
  EXPECT_FLOAT_EQ(circle.radius(), 0.4f);
  EXPECT_TRUE(circle.isTrigger());
  EXPECT_EQ(circle.offset(), glm::vec2(0.1f, 0.2f));
  EXPECT_EQ(static_cast<BoxCollider2D&>(*made[2]).size(), glm::vec2(2.0f, 3.0f));

  ReadContext context("test.json");
  EXPECT_THROW(
      {
        try {
          TypeRegistry::Find("Rigidbody2D")->read(rb, Json::parse(R"({"bodyType": "Floating"})"), context);
        } catch (const ContentError& e) {
          EXPECT_THAT(e.what(), ::testing::HasSubstr("Dynamic, Kinematic, Static"));
          throw;
        }
      },
      ContentError);
}

}
}

namespace ember::test {
namespace {

// A bar of many small boxes on one body is struck near one end by a ball: how far it turns
// depends on the body's inertia, summed over all its shapes. However the shapes reach the body
// (after it, one by one; before it, adopted in one go; or added to a live object), it has
// them all, in one body, with the same mass and inertia, and the contacts of its far shapes.
TEST_F(PhysicsBodies, ManyCollidersOnOneBodyGiveTheSameMassAndContactsWhateverTheOrder) {
  enum class Order { BodyFirst, CollidersFirst, AddedLive };
  constexpr int kBoxes = 120;
  std::vector<float> turns;
  for (Order order : {Order::BodyFirst, Order::CollidersFirst, Order::AddedLive}) {
    SCOPED_TRACE(static_cast<int>(order));
    SceneObject& bar = SceneObject::Create("Bar");
    if (order != Order::AddedLive) bar.SetActive(false);
    auto addBody = [&] {
      auto& rb = bar.AddComponent<Rigidbody2D>();
      rb.SetGravityScale(0.0f);
      rb.SetMass(2.0f);
    };
    auto addBoxes = [&] {
      for (int i = 0; i < kBoxes; ++i) {
        auto& box = bar.AddComponent<BoxCollider2D>();
        box.SetSize({0.05f, 0.2f});
        box.SetOffset({-3.0f + 0.05f * static_cast<float>(i), 0.0f});
      }
    };
    if (order == Order::CollidersFirst) {
      addBoxes();
      addBody();
    } else {
      addBody();
      addBoxes();
    }
    bar.AddComponent<ContactLog>();
    bar.SetActive(true);
    auto& rb = *bar.GetComponent<Rigidbody2D>();
    ASSERT_EQ(rb.attachedColliders().size(), static_cast<std::size_t>(kBoxes));
    EXPECT_EQ(world.bodyCount(), 1u) << "no shape kept a static body of its own";

    SceneObject& ball = Make("Ball", {2.8f, -1.0f}, {.radius = 0.1f, .body = BodyType::Dynamic});
    ball.GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 6.0f});
    engine.Run(30);
    EXPECT_THAT(LogOf(bar).Take(), testing::Contains("hit Ball")) << "the far end's shapes touch";
    glm::vec3 angles = bar.transform().eulerAngles();
    turns.push_back(angles.z);
    // Momentum: the bar of mass 2 took what the ball of mass 1 lost.
    glm::vec2 barVelocity = rb.velocity(), ballVelocity = ball.GetComponent<Rigidbody2D>()->velocity();
    EXPECT_NEAR(2.0f * barVelocity.y + ballVelocity.y, 6.0f, 1e-3f);
    Destroy(bar);
    Destroy(ball);
    engine.Tick();
  }
  EXPECT_GT(std::abs(turns[0]), 1e-3f) << "the strike turns the bar";
  EXPECT_NEAR(turns[1], turns[0], 1e-5f);
  EXPECT_NEAR(turns[2], turns[0], 1e-5f);
}

}
}
