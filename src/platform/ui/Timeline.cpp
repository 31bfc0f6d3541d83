#include "platform/ui/Timeline.h"

#include <algorithm>
#include <numeric>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"

namespace ember {

EMBER_COMPONENT(Timeline);

void Timeline::OnEnable() {
  elapsed_ = 0.0f;
  done_ = 0;
  order_.resize(events.size());
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  // By time, equal times in list order; std::sort with the index as the tie-break stays stable
  // without the scratch buffer std::stable_sort would allocate at every activation.
  std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
    return events[a].time < events[b].time || (events[a].time == events[b].time && a < b);
  });
}

void Timeline::Update() {
  elapsed_ += unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  // A call may switch the object off (and on again): stop at once, the next activation starts over.
  while (done_ < order_.size() && events[order_[done_]].time <= elapsed_ && isActiveAndEnabled()) {
    const TimelineEvent& event = events[order_[done_++]];
    UiActions::Run(event.call);
  }
}

}
