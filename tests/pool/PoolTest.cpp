// One pool: its size at creation, the last idle object it keeps, growth, stack and queue
// order, hand-backs it refuses or ignores, and idle objects destroyed by others.

#include <gtest/gtest.h>

#include "platform/content/Reflect.h"
#include "pool/Pool.h"
#include "pool/PoolFixture.h"

namespace ember::test {
// Builds small pools under a holder object, takes objects out, hands them back through their
// markers and compares the counts. The idle count covers what is waiting and objectsInUse what is
// out, while the children of rootObj show both, because a taken object keeps its parent. A take
// that finds a single idle object grows the pool first, and most of the expected numbers follow
// from that. The last test needs no pool and checks how the inflation type is read and written as
// text.
EMBER_COMPONENT(PoolProbe);

namespace {

class PoolTest : public PoolFixture {
 protected:
  SceneObject& holder = SceneObject::Create("holder");
  SceneObject& bat = MakeTemplate("Bat");
};

// The expected idle number is the larger of count and 1, plus one: 0 and 1 both give 2, and 3
// gives 4. The spare lets the first take leave one object behind without growing.
TEST_F(PoolTest, HoldsCountPlusOneIdleCopiesAndAtLeastTwo) {
  struct Case {
    int count, idle;
  } cases[] = {{0, 2}, {1, 2}, {3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Pool pool("Bat", &bat, &holder, c.count, PoolInflationType::INCREASE, true);
    EXPECT_EQ(pool.idleCount(), c.idle);
    ASSERT_TRUE(pool.rootObj);
    EXPECT_EQ(pool.rootObj->name, "BatPool");
    EXPECT_EQ(pool.rootObj->parent(), &holder);
    ASSERT_EQ(pool.rootObj->children().size(), static_cast<std::size_t>(c.idle));
    for (const auto& o : pool.rootObj->children()) {
      EXPECT_EQ(o->name, "Bat") << "no copy suffix";
      EXPECT_FALSE(o->activeSelf());
      EXPECT_EQ(Marker(*o).poolName, "Bat");
      EXPECT_TRUE(Marker(*o).isPooled);
    }
  }
}

// With count 1 the pool starts with 2 idle. The first take leaves 1; the second finds that 1, adds
// a copy to make 2, then hands one out, so 1 is idle again and 3 exist in total.
TEST_F(PoolTest, NeverHandsOutItsLastIdleObject) {
  Pool pool("Bat", &bat, &holder, 1, PoolInflationType::INCREASE, true);
  SceneObject* a = pool.NextAvailableObject(true);
  EXPECT_EQ(pool.idleCount(), 1);
  EXPECT_EQ(pool.rootObj->children().size(), 2u) << "two idle were enough: no growth";
  SceneObject* b = pool.NextAvailableObject(true);
  EXPECT_EQ(pool.idleCount(), 1) << "one copy made first, then one handed out";
  EXPECT_EQ(pool.rootObj->children().size(), 3u);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  for (SceneObject* o : {a, b}) {
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(Marker(*o).isPooled);
    // Taking an object activates it but does not move it, which is why the child counts above
    // include a and b.
    EXPECT_EQ(o->parent(), pool.rootObj.get());
  }
  EXPECT_EQ(pool.objectsInUse, 2);
}

TEST_F(PoolTest, GrowsByTheInflationRule) {
  struct Case {
    PoolInflationType type;
    bool useStack;
    std::size_t objectsAfterFiveTakes;
  } cases[] = {
      {PoolInflationType::INCREASE, true, 6},
      {PoolInflationType::INCREASE, false, 6},
      {PoolInflationType::DOUBLE, true, 6},   // adds the idle count, which is 1 whenever it grows
      {PoolInflationType::DOUBLE, false, 8},  // adds idle + in use: 2 + 0, +2, +4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << EnumNamesOf(c.type)[static_cast<int>(c.type)] << " stack "
                                    << c.useStack);
    Pool pool("Bat", &bat, &holder, 1, c.type, c.useStack);
    // Both pools start with 2 objects. INCREASE adds one on takes two to five, giving 6. DOUBLE
    // with a queue adds 2 on the second take (1 idle, 1 out), nothing on the third, and 4 on the
    // fourth (1 idle, 3 out), giving 8.
    for (int i = 0; i < 5; ++i) ASSERT_NE(pool.NextAvailableObject(true), nullptr);
    EXPECT_EQ(pool.rootObj->children().size(), c.objectsAfterFiveTakes);
    EXPECT_GE(pool.idleCount(), 1);
  }
}

TEST_F(PoolTest, StackHandsOutTheLastReturnedAndQueueTheFirst) {
  for (bool useStack : {true, false}) {
    SCOPED_TRACE(useStack ? "stack" : "queue");
    // Count 3 gives 4 idle, so taking a and b leaves two that were not out, and no growth disturbs
    // the order before the hand-backs.
    Pool pool("Bat", &bat, &holder, 3, PoolInflationType::INCREASE, useStack);
    SceneObject* a = pool.NextAvailableObject(true);
    SceneObject* b = pool.NextAvailableObject(true);
    pool.ReturnObjectToPool(Marker(*a));
    pool.ReturnObjectToPool(Marker(*b));
    std::vector<SceneObject*> next;
    // The fourth take finds one idle object and grows first. In the queue the new copy goes behind
    // b, so b is still the one handed out.
    for (int i = 0; i < 4; ++i) next.push_back(pool.NextAvailableObject(true));
    if (useStack) {
      EXPECT_EQ(next[0], b);
      EXPECT_EQ(next[1], a);
    } else {
      EXPECT_EQ(next[2], a) << "after the two that never left";
      EXPECT_EQ(next[3], b);
    }
  }
}

TEST_F(PoolTest, CopiesAreMadeFromAnIdleObjectNotFromTheTemplate) {
  Pool pool("Bat", &bat, &holder, 1, PoolInflationType::INCREASE, true);
  // Changed after the pool has made its first copies, which hold 10. Takes two to four each add a
  // copy, and one made from the template would show 99.
  bat.GetComponent<PoolProbe>()->hp = 99;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Hp(*pool.NextAvailableObject(true)), 10);
}

TEST_F(PoolTest, HandingBackTwiceAddsTheObjectOnce) {
  Pool pool("Bat", &bat, &holder, 1, PoolInflationType::INCREASE, true);
  SceneObject* a = pool.NextAvailableObject(true);
  pool.ReturnObjectToPool(Marker(*a));
  // The marker already says pooled, so this call must change nothing. Counting it would give 3
  // idle and -1 in use, and the stack would then hand out the same object on two takes in a row.
  pool.ReturnObjectToPool(Marker(*a));
  EXPECT_EQ(pool.idleCount(), 2);
  EXPECT_EQ(pool.objectsInUse, 0) << "an idle object's hand-back is not counted";
  SceneObject* first = pool.NextAvailableObject(true);
  SceneObject* second = pool.NextAvailableObject(true);
  EXPECT_NE(first, second) << "the object was listed twice";
}

TEST_F(PoolTest, RefusesAnObjectOfAnotherPool) {
  SceneObject& ghost = MakeTemplate("Ghost");
  Pool bats("Bat", &bat, &holder, 1, PoolInflationType::INCREASE, true);
  Pool ghosts("Ghost", &ghost, &holder, 1, PoolInflationType::INCREASE, true);
  SceneObject* b = bats.NextAvailableObject(true);
  ghosts.ReturnObjectToPool(Marker(*b));
  // The message names the object's own pool first, then the pool that refused it.
  EXPECT_TRUE(Logged(LogLevel::Error, "试图将对象添加到不正确的对象池中 Bat Ghost"));
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(Marker(*b).isPooled);
  EXPECT_EQ(b->parent(), bats.rootObj.get());
  // A refusal leaves the counts as they were at creation; accepting the object would have given 3
  // idle and -1 in use.
  EXPECT_EQ(ghosts.idleCount(), 2);
  EXPECT_EQ(ghosts.objectsInUse, 0);
}

TEST_F(PoolTest, SkipsIdleObjectsDestroyedByOthers) {
  // Destroyed this frame (still there, going at its end) or in an earlier one (gone).
  for (bool frameEnded : {false, true}) {
    SCOPED_TRACE(frameEnded ? "gone" : "going");
    Pool pool("Bat", &bat, &holder, 2, PoolInflationType::INCREASE, true);
    // Count 2 gives 3 idle objects and all of them are destroyed, so the take below has no usable
    // idle object to hand out or copy. Destruction waits for the end of the frame, so the child
    // list can be walked meanwhile.
    for (const auto& o : pool.rootObj->children()) Destroy(*o);
    if (frameEnded) engine.Tick();
    SceneObject* taken = pool.NextAvailableObject(true);
    ASSERT_NE(taken, nullptr) << "game callers use the result unchecked";
    EXPECT_FALSE(taken->destroyRequested());
    EXPECT_TRUE(taken->activeSelf());
    EXPECT_EQ(taken->name, "Bat");
    // The reference turns false if its object is destroyed. Ticking once more shows that the pool
    // did not hand out something due to go at the end of this frame.
    Ref<SceneObject> kept(taken);
    engine.Tick();
    EXPECT_TRUE(kept);
    EXPECT_GE(pool.idleCount(), 1);
  }
}

TEST(PoolInflationTypeTest, ContentNamesTheValues) {
  ReadContext context("test");
  // Starts at the other value, so a read that did nothing would fail the check.
  PoolInflationType type = PoolInflationType::INCREASE;
  FieldIO<PoolInflationType>::Read(type, Json("DOUBLE"), context);
  EXPECT_EQ(type, PoolInflationType::DOUBLE);
  EXPECT_EQ(FieldIO<PoolInflationType>::Write(PoolInflationType::INCREASE), "INCREASE");
}

}
}
