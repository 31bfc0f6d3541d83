#pragma once
// Timeline: calls stored in content, each at a time after its object is switched on.
//
//   { "type": "Timeline", "events": [ { "time": 0.8, "call": { "target": "#Beam:按时停止", "method":
//   "立刻停止" } } ] }
//
// Every activation starts the clock again at 0, and each event runs once per activation, in the
// frame its time is reached (in time order; events of one time in list order). Time is scaled
// (frozen while Time::timeScale is 0) unless `unscaledTime`. The calls are UiCalls: a component
// and one of the actions its class registered with UiActions.

#include <vector>

#include "platform/content/Limits.h"
#include "platform/ui/UiEvent.h"

namespace ember {

struct TimelineEvent {
  /// Seconds after the activation.
  float time = 0.0f;
  UiCall call;

  template <class V>
  void Reflect(V& v) {
    v("time", time, AtLeast(0, 3600));
    v("call", call, Required);  // an event without one does nothing
  }
};

class Timeline : public Component {
 public:
  std::vector<TimelineEvent> events;
  bool unscaledTime = false;

  template <class V>
  void Reflect(V& v) {
    v("events", events);
    v("unscaledTime", unscaledTime);
  }

  void OnEnable() override;
  void Update() override;

  /// Seconds since the last activation.
  float elapsed() const { return elapsed_; }

 private:
  float elapsed_ = 0.0f;
  /// Events in time order (indices into `events`), and how many of them have run.
  std::vector<std::size_t> order_;
  std::size_t done_ = 0;
};

}
