/*
 * Steps a physics world through an engine and checks which contact events each side's log
 * receives, and in which frame. The tests make overlapping or approaching objects, then move,
 * scale, disable or destroy them, tick, and compare the recorded strings. Take empties a log, so a
 * later check sees just what came after it. A contact begins in a step, while an exit caused by
 * switching an object off can be delivered at once. Tests that loop over cases destroy their
 * objects and tick once more, because destruction happens at the end of a tick.
 */
#include <gmock/gmock.h>

#include "PhysicsFixture.h"

namespace ember::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using PhysicsContacts = PhysicsTest;

// The hero's way of moving: a dynamic trigger body whose transform the game sets every frame.
TEST_F(PhysicsContacts, TriggerBeginsAndEndsOnceOnBothSides) {
  SceneObject& zone = Make("Zone", {0, 0}, {.radius = 1.0f, .trigger = true});
  // The odd start of -3.05 puts the steps at -1.55 and -1.45, on either side of the touching
  // distance 1.0 + 0.5 = 1.5, so rounding cannot shift the expected frame.
  SceneObject& hero = Make("Hero", {-3.05f, 0}, {.radius = 0.5f, .trigger = true, .body = BodyType::Dynamic});

  int enteredAt = -1, leftAt = -1;
  for (int i = 0; i <= 60; ++i) {
    hero.transform().SetPosition({-3.05f + 0.1f * i, 0, 0});
    engine.Tick();
    if (enteredAt < 0 && !LogOf(hero).events.empty()) enteredAt = i;
    // The enter is the first event, so a size of 2 marks the frame of the exit.
    if (leftAt < 0 && LogOf(hero).events.size() == 2) leftAt = i;
  }
  // Overlapping while |x| < 1.5: from x = -1.45 (i = 16) until x = 1.55 (i = 46), seen in the
  // frame the transform got there.
  EXPECT_EQ(enteredAt, 16);
  EXPECT_EQ(leftAt, 46);
  EXPECT_THAT(LogOf(hero).events, ElementsAre("enter Zone", "exit Zone"));
  EXPECT_THAT(LogOf(zone).events, ElementsAre("enter Hero", "exit Hero"));
  EXPECT_NEAR(Position(hero).x, 2.95f, 1e-4f) << "a body moved by its transform stays where it was put";
}

TEST_F(PhysicsContacts, OtherSideGetsExitWhenOneSideLeavesTheWorld) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& zone)> leave;
    bool zoneRemoved;
  } cases[] = {
      {"deactivated", [](SceneObject& z) { z.SetActive(false); }, false},
      {"parent deactivated", [](SceneObject& z) { z.parent()->SetActive(false); }, false},
      {"destroyed", [](SceneObject& z) { Destroy(z); }, true},
      {"collider disabled", [](SceneObject& z) { z.GetComponent<Collider2D>()->SetEnabled(false); }, false},
      {"collider destroyed", [](SceneObject& z) { Destroy(*z.GetComponent<Collider2D>()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& holder = SceneObject::Create("Holder");
    SceneObject& zone = Make("Zone", {0, 0}, {.radius = 1.0f, .trigger = true});
    // Gives the "parent deactivated" case a parent to switch off. The holder was not moved, so the
    // zone stays where it is.
    zone.transform().SetParent(&holder.transform());
    SceneObject& hero = Make("Hero", {0.5f, 0}, {.trigger = true, .body = BodyType::Dynamic});
    engine.Tick();
    ASSERT_THAT(LogOf(hero).Take(), ElementsAre("enter Zone"));
    ASSERT_THAT(LogOf(zone).Take(), ElementsAre("enter Hero"));
    // Two bodies here: the hero's own, and the static one the zone's collider has because no
    // Rigidbody2D carries it.
    std::size_t bodies = world.bodyCount();

    c.leave(zone);
    engine.Tick();  // destructions happen at its end
    EXPECT_THAT(LogOf(hero).Take(), ElementsAre("exit Zone"));
    // The static body goes with its only collider, so 2 becomes 1 in every case.
    EXPECT_EQ(world.bodyCount(), bodies - 1);
    // After "destroyed" the reference to the zone dangles, so its log must not be read.
    if (!c.zoneRemoved) {
      // Components of a deactivated object hear nothing; a removed collider's neighbours do.
      std::vector<std::string> expected;
      // Also false when only the parent was deactivated. In the two collider cases the object
      // stays active, so its log still hears the exit.
      if (zone.activeInHierarchy()) expected.push_back("exit Hero");
      EXPECT_EQ(LogOf(zone).Take(), expected);
    }
    engine.Run(3);
    EXPECT_THAT(LogOf(hero).Take(), IsEmpty());

    // Comparing with a std::string compares the text; two plain character pointers would compare
    // addresses. Coming back while still overlapping counts as a new contact.
    if (c.name == std::string("deactivated")) {
      zone.SetActive(true);
      engine.Tick();
      EXPECT_THAT(LogOf(hero).Take(), ElementsAre("enter Zone"));
    }
    // The zone goes with its parent, so it needs no Destroy of its own, which would be wrong where
    // the case has already destroyed it.
    Destroy(holder);
    Destroy(hero);
    engine.Tick();
    EXPECT_EQ(world.bodyCount(), 0u);
  }
}

TEST_F(PhysicsContacts, HandlersMayDeactivateAndDestroyDuringDelivery) {
  SceneObject& hero = Make("Hero", {0, 0}, {.trigger = true, .body = BodyType::Dynamic});
  for (const char* name : {"A", "B", "C"}) Make(name, {0.2f, 0}, {.trigger = true});
  // Called from inside the delivery, right after the enter is recorded, while contacts with the
  // other objects may still be waiting their turn.
  LogOf(hero).onEnter = [](Collider2D& other) {
    if (other.name() == "A") other.object().SetActive(false);
    if (other.name() == "B") Destroy(other.object());
    if (other.name() == "C") other.SetEnabled(false);
  };
  engine.Tick();
  // Each enter must be matched by an exit within the same tick. The order among A, B and C is left
  // open.
  EXPECT_THAT(LogOf(hero).Take(),
              UnorderedElementsAre("enter A", "exit A", "enter B", "exit B", "enter C", "exit C"));
  engine.Run(3);
  EXPECT_THAT(LogOf(hero).Take(), IsEmpty());
  EXPECT_EQ(world.bodyCount(), 1u);
}

TEST_F(PhysicsContacts, ScaleChangesKeepTheContact) {
  for (const char* scaled : {"Zone", "Hero"}) {
    SCOPED_TRACE(scaled);
    SceneObject& zone = Make("Zone", {0, 0}, {.radius = 1.0f, .trigger = true});
    SceneObject& hero = Make("Hero", {1.2f, 0}, {.radius = 0.5f, .trigger = true, .body = BodyType::Dynamic});
    SceneObject& target = scaled == std::string("Zone") ? zone : hero;
    engine.Tick();
    ASSERT_THAT(LogOf(hero).Take(), ElementsAre("enter Zone"));

    // Grows the target from 1.05 to 2.0 times its size. A resized shape must not end the contact
    // and begin it again, so neither log may gain an event.
    for (int i = 1; i <= 20; ++i) {
      target.transform().SetLocalScale(glm::vec3(1.0f + 0.05f * i));
      engine.Tick();
    }
    EXPECT_THAT(LogOf(hero).Take(), IsEmpty());
    EXPECT_THAT(LogOf(zone).Take(), ElementsAre("enter Hero"));

    // Shrunk until the radii add up to less than the distance (1.2): the smaller shape is seen.
    float smaller = target.name == "Zone" ? 0.15f : 0.35f;
    // With the zone scaled the radii add up to 0.15 + 0.5 = 0.65, with the hero scaled to 1.0 +
    // 0.175 = 1.175; both are below 1.2.
    target.transform().SetLocalScale(glm::vec3(smaller));
    engine.Tick();
    EXPECT_THAT(LogOf(hero).Take(), ElementsAre("exit Zone"));
    Destroy(zone);
    Destroy(hero);
    engine.Tick();
  }
}

TEST_F(PhysicsContacts, ColliderGrowingFromZeroBeginsWhenItReaches) {
  // An area of radius 1 grows from scale 0 by 0.1 a frame; the target's radius is 0.25.
  struct Case {
    float distance;
    // At distance 2 the area must reach 2 - 0.25 = 1.75, and the first step of 0.1 beyond that is
    // 1.8. At distance 0 the first nonzero scale already touches.
    float firstTouchingScale;
  } cases[] = {{0.0f, 0.1f}, {2.0f, 1.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    SceneObject& area = Make("Area", {0, 0}, {.radius = 1.0f, .trigger = true, .scale = 0.0f});
    SceneObject& target = Make("Target", {c.distance, 0}, {.radius = 0.25f, .body = BodyType::Dynamic});
    engine.Run(5);
    EXPECT_THAT(LogOf(target).events, IsEmpty()) << "a collider at scale 0 touches nothing";

    float scaleAtEnter = -1.0f;
    for (int i = 1; i <= 25; ++i) {
      area.transform().SetLocalScale(glm::vec3(i / 10.0f));
      engine.Tick();
      // Keeps only the first scale at which an event was seen; -1 stands for none yet.
      if (scaleAtEnter < 0 && !LogOf(target).events.empty()) scaleAtEnter = i / 10.0f;
    }
    EXPECT_FLOAT_EQ(scaleAtEnter, c.firstTouchingScale);
    EXPECT_THAT(LogOf(target).Take(), ElementsAre("enter Area"));
    EXPECT_THAT(LogOf(area).Take(), ElementsAre("enter Target"));
    Destroy(area);
    Destroy(target);
    engine.Tick();
  }
}

TEST_F(PhysicsContacts, SolidBodiesCollideAndPart) {
  SceneObject& ground = Make("Ground", {0, 0}, {.box = glm::vec2(10, 1), .body = BodyType::Static});
  SceneObject& ball = Make("Ball", {0, 2}, {.radius = 0.5f, .body = BodyType::Dynamic});
  // Make sets the gravity scale to 0, so a ball that is to fall needs it switched on.
  ball.GetComponent<Rigidbody2D>()->SetGravityScale(1.0f);
  engine.Run(120);
  EXPECT_THAT(LogOf(ball).Take(), ElementsAre("hit Ground"));
  EXPECT_THAT(LogOf(ground).Take(), ElementsAre("hit Ball"));
  // The box's top is at y = 0.5, and the ball's radius of 0.5 puts its centre at 1.0.
  EXPECT_NEAR(Position(ball).y, 1.0f, 0.02f) << "resting on the ground, written back to the transform";

  ground.SetActive(false);
  EXPECT_THAT(LogOf(ball).Take(), ElementsAre("part Ground")) << "delivered as the ground leaves";
  // Half a second of free fall is more than 1.2 units, which takes the ball from 1.0 to well below
  // 0.5.
  engine.Run(30);
  EXPECT_LT(Position(ball).y, 0.5f);
}

// With sleeping allowed, the resting ball would sleep and never see a static trigger appear.
TEST_F(PhysicsContacts, RestingBodySeesTriggerMadeOverIt) {
  Make("Ground", {0, 0}, {.box = glm::vec2(10, 1), .body = BodyType::Static});
  SceneObject& ball = Make("Ball", {0, 1.01f}, {.radius = 0.5f, .body = BodyType::Dynamic});
  ball.GetComponent<Rigidbody2D>()->SetGravityScale(1.0f);
  // Three seconds, nearly all of them at rest, so that a body able to sleep would have time to do
  // so.
  engine.Run(180);
  // Drops the "hit Ground" from landing.
  LogOf(ball).Take();

  Make("Zone", {0.3f, 1.0f}, {.radius = 0.5f, .trigger = true});
  EXPECT_THAT(LogOf(ball).events, IsEmpty()) << "contacts begin in a step, not at creation";
  engine.Tick();
  EXPECT_THAT(LogOf(ball).Take(), ElementsAre("enter Zone"));
}

TEST_F(PhysicsContacts, LayersThatDoNotCollideMakeNoContact) {
  // The layer table is shared by the whole process; the fixture's destructor resets it.
  Layers::Define(8, "Enemy");
  Layers::Define(9, "Pickup");
  Layers::SetCollide(8, 9, false);
  SceneObject& hero = Make("Hero", {0, 0}, {.trigger = true, .body = BodyType::Dynamic, .layer = 8});
  SceneObject& gem = Make("Gem", {0.3f, 0}, {.trigger = true, .layer = 9});
  // Rock lies as near as the gem but on a layer that collides, which shows that the hero does make
  // contacts here.
  Make("Rock", {-0.3f, 0}, {.trigger = true, .layer = 0});
  engine.Tick();
  EXPECT_THAT(LogOf(hero).Take(), ElementsAre("enter Rock"));
  EXPECT_THAT(LogOf(gem).Take(), IsEmpty());

  // Only the object's layer changes and nothing moves, yet the next step must begin the contact,
  // and end it when the layer is set back.
  gem.layer = 0;
  engine.Tick();
  EXPECT_THAT(LogOf(hero).Take(), ElementsAre("enter Gem"));
  gem.layer = 9;
  engine.Tick();
  EXPECT_THAT(LogOf(hero).Take(), ElementsAre("exit Gem"));
}

TEST(PhysicsWorldLifetime, EngineAndWorldMayGoInEitherOrder) {
  // Made outside the block, so that it outlives the first engine, which is given only a pointer to
  // it.
  auto world = std::make_unique<PhysicsWorld>(glm::vec2(0.0f));
  {
    Engine engine({.fixedDeltaTime = 1.0f / 60.0f});
    engine.AddSystem(world.get());
    MakeObject("Zone", {0, 0}, {.trigger = true});
    SceneObject& hero = MakeObject("Hero", {0.2f, 0}, {.trigger = true, .body = BodyType::Dynamic});
    engine.Tick();
    EXPECT_THAT(hero.GetComponent<ContactLog>()->events, ElementsAre("enter Zone"));
    // The engine goes first: its objects leave the world as they are destroyed.
  }
  EXPECT_EQ(world->bodyCount(), 0u);
  world.reset();

  Engine engine({.fixedDeltaTime = 1.0f / 60.0f});
  MakeObject("Zone", {0, 0}, {.trigger = true});
  SceneObject& hero = MakeObject("Hero", {0.2f, 0}, {.trigger = true, .body = BodyType::Dynamic});
  PhysicsWorld late;  // takes up what is already active
  engine.AddSystem(&late);
  // Both bodies exist as soon as the world is added, before any tick.
  EXPECT_EQ(late.bodyCount(), 2u);
  engine.Tick();
  EXPECT_THAT(hero.GetComponent<ContactLog>()->events, ElementsAre("enter Zone"));
  // `late` goes before the engine: the components are left without bodies, nothing dangles.
}

}
}
