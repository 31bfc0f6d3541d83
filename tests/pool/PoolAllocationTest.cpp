// The arena takes and gives back pooled objects every frame: once a pool has grown to what a
// run needs, that must not allocate. Counts every allocation of this test program.

#include <gtest/gtest.h>

#include <vector>

#include "pool/PoolFixture.h"
#include "pool/PoolResourceManager.h"
#include "support/CountedAllocations.h"

namespace ember::test {
namespace {

class PoolAllocationTest : public PoolFixture {};

TEST_F(PoolAllocationTest, SteadyTakingAndGivingBackDoesNotAllocate) {
  for (bool useStack : {true, false}) {
    SCOPED_TRACE(useStack ? "stack" : "queue");
    SceneObject& bat = MakeTemplate("Bat");
    PoolResourceManager& registry = PoolResourceManager::Instance();
    std::vector<SceneObject*> live;
    for (int i = 0; i < 500; ++i) live.push_back(registry.GetObjectFromPool(bat, true, 1, useStack));
    auto frame = [&] {
      for (SceneObject*& o : live) {
        registry.ReturnObjectToPool(*o, useStack);
        o = registry.GetObjectFromPool(bat, true, 1, useStack);
      }
    };
    for (int i = 0; i < 3; ++i) {
      frame();
      engine.Tick();  // every object has started once
    }
    long before = allocations;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(allocations - before, 0);
    registry.DestroyAllObjectsAndClearPool();
    engine.Tick();
  }
}

}
}
