// Handles: a live handle reaches its object; an empty or stale one, dereferenced, stops the
// program with a message that names the type and the caller.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Ref.h"

namespace ember::test {
namespace {

struct Lantern : Object {
  int light = 3;
};

// Not inlined, so that each is a frame of its own that the message must name.
[[gnu::noinline]] int ReadThroughArrow(const Ref<Lantern>& lantern) {
  return lantern->light;
}
[[gnu::noinline]] int ReadThroughStar(const Ref<Lantern>& lantern) {
  return (*lantern).light;
}

TEST(RefTest, ALiveHandleReachesItsObjectAndADestroyedOneComparesNull) {
  auto lantern = std::make_unique<Lantern>();
  Ref<Lantern> ref(*lantern);
  EXPECT_EQ(ReadThroughArrow(ref), 3);
  EXPECT_EQ(ReadThroughStar(ref), 3);
  lantern.reset();
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(ref.get(), nullptr) << "get() stays the checked way to ask";
}

TEST(RefDeathTest, DereferencingAnEmptyOrStaleHandleNamesTheTypeAndTheCaller) {
  Ref<Lantern> empty;
  Ref<Lantern> stale;
  {
    Lantern gone;
    stale = Ref<Lantern>(gone);
  }
  struct Case {
    const Ref<Lantern>* ref;
    int (*read)(const Ref<Lantern>&);
    const char* expected;
  };
  const Case cases[] = {
      {&empty, &ReadThroughArrow,
       "dereferenced an empty Ref<ember::test::.*Lantern>.*by [^\n]*ReadThroughArrow"},
      {&empty, &ReadThroughStar,
       "dereferenced an empty Ref<ember::test::.*Lantern>.*by [^\n]*ReadThroughStar"},
      {&stale, &ReadThroughArrow,
       "dereferenced a stale [^\n]*Ref<ember::test::.*Lantern>.*by [^\n]*ReadThroughArrow"},
      {&stale, &ReadThroughStar,
       "dereferenced a stale [^\n]*Ref<ember::test::.*Lantern>.*by [^\n]*ReadThroughStar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_DEATH(c.read(*c.ref), c.expected);
  }
}

}
}
