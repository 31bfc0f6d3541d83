// The size-class recycler behind scene objects and components: freed blocks come back for
// requests of their class and no other, large blocks are not kept.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Recycler.h"

namespace ember::test {
namespace {

TEST(RecyclerTest, AFreedBlockServesTheNextRequestOfItsClassOnly) {
  Recycler recycler;
  void* a = recycler.Allocate(40);  // class 33..48
  recycler.Free(a, 40);
  EXPECT_EQ(recycler.keptBlocks(), 1u);

  void* other = recycler.Allocate(64);  // the next class up: a new block
  EXPECT_NE(other, a);
  void* again = recycler.Allocate(48);  // the same class as 40
  EXPECT_EQ(again, a);
  EXPECT_EQ(recycler.keptBlocks(), 0u);

  // Last freed, first taken.
  void* b = recycler.Allocate(33);
  recycler.Free(again, 48);
  recycler.Free(b, 33);
  EXPECT_EQ(recycler.Allocate(40), b);
  EXPECT_EQ(recycler.Allocate(40), again);
  recycler.Free(other, 64);
  recycler.Free(again, 40);
  recycler.Free(b, 40);
}

TEST(RecyclerTest, KeepsNoLargeOrEmptyBlocksAndNothingWhenTold) {
  struct Case {
    bool keep;
    std::size_t bytes;
    bool kept;
  };
  for (Case c : {Case{true, Recycler::kLargestKept, true}, Case{true, Recycler::kLargestKept + 1, false},
                 Case{true, 0, false}, Case{false, 16, false}}) {
    Recycler recycler(c.keep);
    void* block = recycler.Allocate(c.bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    recycler.Free(block, c.bytes);
    EXPECT_EQ(recycler.keptBlocks(), c.kept ? 1u : 0u) << c.bytes << " bytes, keep " << c.keep;
  }
}

}
}
