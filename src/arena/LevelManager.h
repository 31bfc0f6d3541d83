#pragma once
// The run's clock and referee: counts survival time while the run is active, stops it when the
// hero dies, shows the end screen after a delay, and resumes on a revive.

#include "platform/content/Limits.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

class LevelManager : public ember::Component {
 public:
  static inline ember::Ref<LevelManager> instance;

  /// Seconds between the hero's death and the end screen (run time).
  float waitToShowEndScreen = 1.0f;

  void Awake() override;
  void Start() override;
  void Update() override;

  void EndLevel();
  void 復活();

  /// Survival time of the run in run time (seconds). Summed in double precision: a float sum
  /// of 1/60 s frames gains about two seconds in half an hour.
  double timer() const { return timer_; }
  bool gameActive() const { return gameActive_; }

  /// "m 分 ss 秒" for the end screen.
  static std::string EndTimeText(float seconds);

  template <class V>
  void Reflect(V& v) {
    v("waitToShowEndScreen", waitToShowEndScreen, ember::AtLeast(0, 600));
  }

 private:
  ember::Routine EndLevelCo();
  bool gameActive_ = false;
  double timer_ = 0.0;
};
