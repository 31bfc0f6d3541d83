// Routines: waits in scaled and real time, conditions, and stopping with their owner.

#include <gtest/gtest.h>

#include "platform/content/Reflect.h"
#include "platform/core/Core.h"

namespace ember::test {
namespace {

// The coroutines of this component note each step they reach and, for the timed ones, the frame in
// which they resumed. The tests hand them to StartRoutine, run frames of 0.1 s and compare the
// notes, so a wait of a given length has an exact frame in which it must end. Stopping is checked
// by running well past the end of the wait and finding no further step.
class Sequencer : public Component {
 public:
  std::vector<std::string> steps;
  std::vector<std::int64_t> frames;
  std::vector<std::string>* echo = nullptr;  // outlives the component

  Routine Timed(double seconds) {
    steps.push_back("begin");
    co_await WaitForSeconds{seconds};
    steps.push_back("after");
    frames.push_back(Time::frameCount);
  }
  Routine Realtime(double seconds) {
    co_await WaitForSecondsRealtime{seconds};
    steps.push_back("real");
    frames.push_back(Time::frameCount);
  }
  // The flag is read again whenever the condition is checked, so it must stay alive until the
  // routine has ended or been stopped.
  Routine Until(const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    steps.push_back("flag");
  }
  Routine Loop() {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame{};
      steps.push_back("tick" + std::to_string(i));
      if (echo) echo->push_back(steps.back());
    }
  }
};
EMBER_COMPONENT(Sequencer);

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine{{.fixedDeltaTime = 0.1f}};
  // Initialised after the engine, in the order of declaration, so the object is created with an
  // engine in place.
  Sequencer& seq = SceneObject::Create("seq").AddComponent<Sequencer>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenWaitsScaledTime) {
  StartRoutine(seq, seq.Timed(0.5));
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"begin"}));
  engine.Run(4);
  EXPECT_EQ(seq.steps.size(), 1u);
  engine.Tick();
  ASSERT_EQ(seq.steps.size(), 2u);
  EXPECT_EQ(seq.frames[0], 5) << "0.5 s at 0.1 s a frame";
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroRealtimeWaitsDoNot) {
  Time::timeScale = 0;
  StartRoutine(seq, seq.Timed(0.3));
  StartRoutine(seq, seq.Realtime(0.3));
  engine.Run(10);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"begin", "real"}));
  // The real-time routine resumes first, in frame 3: a fixed frame time counts as 0.1 s of real
  // time too, however fast the test runs.
  EXPECT_EQ(seq.frames[0], 3);
  Time::timeScale = 1;
  engine.Run(3);
  EXPECT_EQ(seq.steps.back(), "after");
  EXPECT_EQ(seq.frames[1], 13) << "only the frames at time scale 1 count";
}

TEST_F(RoutineTest, ConditionsAndFramesResumeInLaterFrames) {
  bool flag = false;
  StartRoutine(seq, seq.Until(&flag));
  StartRoutine(seq, seq.Loop());
  engine.Run(2);
  flag = true;
  // In the third frame "flag" comes before "tick2", because the waiting routine was started before
  // the loop.
  engine.Run(2);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"tick0", "tick1", "flag", "tick2"}));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrOnRequest) {
  StartRoutine(seq, seq.Timed(0.2));
  seq.object().SetActive(false);
  seq.object().SetActive(true);
  // Five frames are 0.5 s, more than the 0.2 s wait, so a surviving routine would have added
  // "after".
  engine.Run(5);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"begin"})) << "deactivation ends the routine for good";

  RoutineHandle h = StartRoutine(seq, seq.Timed(0.2));
  StopRoutine(h);
  engine.Run(5);
  EXPECT_EQ(seq.steps, (std::vector<std::string>{"begin", "begin"}));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDestroyed) {
  std::vector<std::string> echo;
  // The component and its steps are gone after the run, so the result is read from this list, and
  // seq must not be used any more.
  seq.echo = &echo;
  StartRoutine(seq, seq.Loop());
  Destroy(seq.object());
  engine.Run(4);
  EXPECT_EQ(echo, (std::vector<std::string>{"tick0"}))
      << "the routine ran in the frame before the destruction, not after";
}

}
}
