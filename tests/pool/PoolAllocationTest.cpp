// The arena takes and gives back pooled objects every frame: once a pool has grown to what a
// run needs, that must not allocate. Counts every allocation of this test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "pool/PoolFixture.h"
#include "pool/PoolResourceManager.h"

namespace {
long allocations = 0;
}

// Not inlined, so that the compiler pairs new and delete with each other, not with malloc and free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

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
