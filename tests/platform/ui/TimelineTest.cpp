// Timed calls on an object's timeline: each runs once per activation, at its time, in time order,
// in scaled time; a call that switches the object off ends the rest until the next activation.

#include <gtest/gtest.h>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Timeline.h"
#include "support/Harness.h"

namespace ember::test {
namespace {

// Records which timed calls reach an object, and when. A timeline in the test scene finds these
// methods by the names registered below, and they append to one static list, stamped with the
// timeline's elapsed time. The list outlives an activation, so the test clears it before each run.
class Recorder : public Component {
 public:
  static inline std::vector<std::string> calls;
  void A() { calls.push_back("a@" + std::to_string(Stamp())); }
  void B() { calls.push_back("b@" + std::to_string(Stamp())); }
  void Off() {
    calls.push_back("off");
    object().SetActive(false);
  }

 private:
  // Tenths of a second, rounded, so that a sum of steps slightly under 0.5 still reads as 5.
  int Stamp() const { return static_cast<int>(GetComponent<Timeline>()->elapsed() * 10 + 0.5f); }
};
EMBER_COMPONENT(Recorder);
[[maybe_unused]] const bool registered = UiActions::Add("A", &Recorder::A) &&
                                         UiActions::Add("B", &Recorder::B) &&
                                         UiActions::Add("Off", &Recorder::Off);

TEST(TimelineTest, CallsRunOnceAtTheirTimesInTimeOrderAndAgainAfterEachActivation) {
  Harness h;
  h.engine().SetFixedDeltaTime(0.1f);
  h.BuildScene(R"({"objects": [{"name": "Beam", "active": false, "components": [
    {"type": "Recorder"},
    {"type": "Timeline", "events": [
      {"time": 0.5, "call": {"target": "#Beam:Recorder", "method": "B"}},
      {"time": 0.2, "call": {"target": "#Beam:Recorder", "method": "A"}},
      {"time": 0.5, "call": {"target": "#Beam:Recorder", "method": "Off"}},
      {"time": 0.6, "call": {"target": "#Beam:Recorder", "method": "A"}}]}]}]})");
  SceneObject& beam = *h.engine().activeScene().Find("Beam", true);
  Recorder::calls.clear();
  beam.SetActive(true);
  h.Step(3);
  // Three steps have reached 0.3, between the calls at 0.2 and 0.5. Ten frozen steps must not
  // bring the next call closer.
  Time::timeScale = 0.0f;
  h.Step(10);  // frozen in run time
  // The scale is static, so it has to be put back for the steps that follow.
  Time::timeScale = 1.0f;
  h.Step(10);
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"a@2", "b@5", "off"}));
  EXPECT_FALSE(beam.activeSelf()) << "the last event never ran: the object was off";

  Recorder::calls.clear();
  beam.SetActive(true);
  h.Step(6);
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"a@2", "b@5", "off"}))
      << "a new activation starts over";
}

}
}
