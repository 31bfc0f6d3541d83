// The event bus: order of listeners, removal, shapes that do not match, failing listeners, and
// listeners whose component is gone.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/Harness.h"
#include "ui/EventDispatcher.h"

namespace ember::test {
namespace {

/// Records the calls of its listeners in `trace`.
struct Recorder {
  std::string trace;
  void A() { trace += "A"; }
  void B() { trace += "B"; }
  void C() { trace += "C"; }
  void Pair(int n, std::string s) { trace += std::to_string(n) + s; }
  // Gives each argument its own decimal place, so 1, 2, 3, 4 adds "1234" and swapped arguments
  // would show up as swapped digits.
  void Four(int a, int b, int c, int d) { trace += std::to_string(a * 1000 + b * 100 + c * 10 + d); }
  int One() { return 1; }
  int Two() { return 2; }
  // The float is cut to an int to keep the text short: "s", 4, 2.0 and true give "s42t".
  std::string Join(std::string a, int b, float c, bool d) {
    return a + std::to_string(b) + std::to_string(static_cast<int>(c)) + (d ? "t" : "f");
  }
};

// Counts only lines at error level, so other log output cannot upset the expected numbers.
int ErrorLines(const LogCapture& log) {
  int n = 0;
  for (const auto& line : log.Lines()) n += line.level == LogLevel::Error ? 1 : 0;
  return n;
}

TEST(EventDispatcherTest, ListenersRunInRegistrationOrderWithTheDispatchsArguments) {
  EventDispatcher events;
  Recorder r;
  events.Regist(5, Act<>(&r, &Recorder::A));
  events.Regist(5, Act<>(&r, &Recorder::B));
  events.DispatchEvent(5);
  EXPECT_EQ(r.trace, "AB");

  r.trace.clear();
  events.Regist(6, Act<int, std::string>(&r, &Recorder::Pair));
  events.Regist(6,
                Act<int, std::string>([&](int n, std::string s) { r.trace += "|" + s + std::to_string(n); }));
  events.DispatchEvent<int, std::string>(6, 7, "x");
  events.Regist(7, Act<int, int, int, int>(&r, &Recorder::Four));
  events.DispatchEvent<int, int, int, int>(7, 1, 2, 3, 4);
  // "7x" comes from Pair, "|x7" from the lambda registered after it and "1234" from Four, so this
  // one string checks both the order and the arguments.
  EXPECT_EQ(r.trace, "7x|x71234");

  events.RegistFn(8, Fn<int>(&r, &Recorder::One));
  events.RegistFn(8, Fn<int>(&r, &Recorder::Two));
  EXPECT_EQ(events.DispatchEventFn<int>(8), 2) << "the last listener's result";
  events.RegistFn(9, Fn<std::string, std::string, int, float, bool>(&r, &Recorder::Join));
  EXPECT_EQ((events.DispatchEventFn<std::string, std::string, int, float, bool>(9, "s", 4, 2.0f, true)),
            "s42t");

  // An id without listeners: nothing runs, and a result is the default value.
  EXPECT_EQ(events.DispatchEventFn<int>(99), 0);
  // Dispatching to an id without listeners leaves the trace as it was.
  events.DispatchEvent(99);
  EXPECT_EQ(r.trace, "7x|x71234");
}

TEST(EventDispatcherTest, AListenerRegisteredTwiceAndRemovedOnceRunsOnce) {
  // The harness is here for its log, which the error counts below read.
  Harness world;
  EventDispatcher events;
  Recorder r;
  events.UnRegist(5, Act<>(&r, &Recorder::A));  // never registered: silent
  events.Regist(5, Act<>(&r, &Recorder::A));
  events.Regist(5, Act<>(&r, &Recorder::A));
  events.Regist(5, Act<>(&r, &Recorder::B));
  // A second value made the same way is the same listener.
  events.UnRegist(5, Act<>(&r, &Recorder::A));
  events.DispatchEvent(5);
  // Two A's less one leaves A and B. The removal takes out one registration, not every equal one.
  EXPECT_EQ(r.trace, "AB");

  events.UnRegist(5, Act<>(&r, &Recorder::A));
  events.UnRegist(5, Act<>(&r, &Recorder::B));
  // Covers all the removals so far, including the one at the start for an id that had no listeners
  // yet.
  EXPECT_EQ(ErrorLines(world.log()), 0);
  // The id has had listeners but the last one is gone, and this removal logs an error, unlike the
  // one at the top of the test.
  events.UnRegist(5, Act<>(&r, &Recorder::B));
  ASSERT_EQ(ErrorLines(world.log()), 1);
  EXPECT_TRUE(world.log().Contains("Key5不存在！", LogLevel::Error));
  r.trace.clear();
  events.DispatchEvent(5);
  EXPECT_EQ(r.trace, "");
}

TEST(EventDispatcherTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
  EventDispatcher events;
  Recorder r;
  // Changes the set from inside its own dispatch: B is removed before its turn and C is added. It
  // is held in a variable so that the same value can be unregistered later.
  Act<> a([&] {
    r.A();
    events.UnRegist(5, Act<>(&r, &Recorder::B));
    events.Regist(5, Act<>(&r, &Recorder::C));
  });
  events.Regist(5, a);
  events.Regist(5, Act<>(&r, &Recorder::B));
  events.DispatchEvent(5);
  EXPECT_EQ(r.trace, "AB") << "the running dispatch calls the set it started with";
  // Without this the second dispatch would run the lambda again and register another C. Now C is
  // the only listener left.
  events.UnRegist(5, a);
  r.trace.clear();
  events.DispatchEvent(5);
  EXPECT_EQ(r.trace, "C");
}

TEST(EventDispatcherTest, OnlyTheOneArgumentDispatchRaisesShapeMismatchesAndListenerErrors) {
  Harness world;
  EventDispatcher events;
  Recorder r;
  events.Regist(5, Act<>(&r, &Recorder::A));

  // The one-argument form throws to its caller and writes no error line, which the next check
  // confirms.
  EXPECT_THROW(events.DispatchEvent<int>(5, 1), EventShapeError);
  EXPECT_EQ(ErrorLines(world.log()), 0);

  // One row for each dispatch form that swallows the mismatch; `name` tells the rows apart when a
  // check fails.
  struct Logged {
    const char* name;
    std::function<void()> dispatch;
  };
  for (const Logged& c :
       {Logged{"two arguments", [&] { events.DispatchEvent<int, int>(5, 1, 2); }},
        Logged{"three arguments", [&] { events.DispatchEvent<int, int, int>(5, 1, 2, 3); }},
        Logged{"four arguments", [&] { events.DispatchEvent<int, int, int, int>(5, 1, 2, 3, 4); }},
        Logged{"a result", [&] { EXPECT_EQ(events.DispatchEventFn<int>(5), 0); }},
        Logged{"a result and an argument",
               [&] { EXPECT_EQ((events.DispatchEventFn<int, int>(5, 1)), 0); }}}) {
    // Cleared in every round so that the two lines counted below belong to this dispatch alone.
    world.log().Clear();
    EXPECT_NO_THROW(c.dispatch()) << c.name;
    auto lines = world.log().Lines();
    // Two error lines are expected for each mismatch: the first says which shape the listeners
    // have, the second carries the event id in parentheses. The ASSERT guards the indexing that
    // follows.
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("its listeners are Act<>"), std::string::npos) << lines[0].text;
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_NE(lines[1].text.find("(5)"), std::string::npos) << lines[1].text;
  }
  EXPECT_EQ(r.trace, "") << "no listener ran";

  // Nor can a listener of another shape join or leave the set; the set stays as it was.
  EXPECT_THROW(events.Regist(5, Act<int>([](int) {})), EventShapeError);
  // A listener with a result is refused in the same way as one with another argument list.
  EXPECT_THROW(events.RegistFn(5, Fn<int>(&r, &Recorder::One)), EventShapeError);
  EXPECT_THROW(events.UnRegist(5, Act<int>([](int) {})), EventShapeError);
  // The trace was still empty, so "A" shows that the original listener survived the three refused
  // calls and is registered once.
  events.DispatchEvent(5);
  EXPECT_EQ(r.trace, "A");
  // Once the set is empty, any shape may start it again.
  events.UnRegist(5, Act<>(&r, &Recorder::A));
  // The id that refused Act<int> a moment ago now takes a two-argument listener, because the shape
  // belongs to the current listeners and not to the id.
  events.Regist(5, Act<int, std::string>(&r, &Recorder::Pair));
  events.DispatchEvent<int, std::string>(5, 3, "y");
  EXPECT_EQ(r.trace, "A3y");

  // A listener that throws stops the dispatch there: logged by the others, raised by this one.
  world.log().Clear();
  // Registered ahead of B, so B's absence from the trace shows that the dispatch stopped. The log
  // counts from one: this is listener 1 of 2.
  events.Regist(6, Act<>([] { throw std::runtime_error("listener failed"); }));
  events.Regist(6, Act<>(&r, &Recorder::B));
  events.DispatchEvent(6);
  auto lines = world.log().Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "listener failed");
  EXPECT_NE(lines[1].text.find("DispatchEvent(6) in listener 1 of 2"), std::string::npos) << lines[1].text;
  events.Regist(7, Act<int>([](int) { throw std::runtime_error("one-argument listener failed"); }));
  // Here the listener's own exception reaches the caller, not an EventShapeError.
  EXPECT_THROW(events.DispatchEvent<int>(7, 1), std::runtime_error);
  EXPECT_EQ(r.trace, "A3y") << "the listener after the failing one is not called";
}

/// A component that listens on the bus and counts its calls somewhere that outlives it.
class CountingListener : public Component {
 public:
  // Points at a counter in the test, so the count can still be read after the component is
  // destroyed. It must be set before the first dispatch, since Heard does not check for null.
  int* calls = nullptr;
  void Heard() { ++*calls; }
};

TEST(EventDispatcherTest, AListenerBoundToADestroyedComponentIsNeverCalled) {
  Harness world;
  EventDispatcher events;
  int memberCalls = 0, lambdaCalls = 0, freeCalls = 0;
  SceneObject& holder = SceneObject::Create("Holder");
  CountingListener& listener = holder.AddComponent<CountingListener>();
  listener.calls = &memberCalls;
  // Three kinds of binding share the id: a member function, a lambda given the component as its
  // owner, and a lambda with no owner. The second lambda reads through `listener`, so a call after
  // the destruction would touch freed memory.
  events.Regist(3, Act<>(&listener, &CountingListener::Heard));
  events.Regist(3,
                Act<>([&listener, &lambdaCalls] { lambdaCalls += *listener.calls >= 0 ? 1 : 0; }, &listener));
  events.Regist(3, Act<>([&] { ++freeCalls; }));
  events.DispatchEvent(3);
  EXPECT_EQ(memberCalls, 1);
  EXPECT_EQ(lambdaCalls, 1);

  Destroy(holder);
  // Gives the destruction a frame to take effect before the bus is used again.
  world.Step();
  // Under the address sanitizer a call into the destroyed component would stop the test here.
  events.DispatchEvent(3);
  EXPECT_EQ(memberCalls, 1);
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(freeCalls, 2) << "listeners bound to nothing stay";
  EXPECT_EQ(events.ListenerCount(3), 1u) << "the gone component's listeners are dropped";
}

}
}
