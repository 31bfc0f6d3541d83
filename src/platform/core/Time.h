#pragma once
// Frame time, shared by the whole engine (main thread only). Set by Engine::Tick.

#include <cstdint>

namespace ember {

struct Time {
  /// Scale applied to the frame time: 1 while a run plays, 0 while it is frozen.
  static inline float timeScale = 1.0f;
  /// Seconds of the current frame, scaled by timeScale.
  static inline float deltaTime = 0.0f;
  /// Seconds of the current frame, unscaled (capped at 0.1 s).
  static inline float unscaledDeltaTime = 0.0f;
  /// Scaled seconds since the engine started.
  static inline double time = 0.0;
  /// Real seconds since the engine started.
  static inline double unscaledTime = 0.0;
  /// Frames ticked since the engine started.
  static inline std::int64_t frameCount = 0;

  static void Reset() {
    timeScale = 1.0f;
    deltaTime = unscaledDeltaTime = 0.0f;
    time = unscaledTime = 0.0;
    frameCount = 0;
  }
};

}
