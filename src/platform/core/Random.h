#pragma once
// The game's random numbers: one seeded generator for every draw, so that the same seed and
// the same input give the same run. Main thread only.

#include <cstdint>

namespace ember {

class Random {
 public:
  /// Restarts the sequence from `seed`.
  static void InitState(std::uint64_t seed);
  /// Uniform float in the closed range [min, max] (either order).
  static float Range(float min, float max);
  /// Uniform integer in [min, max): max is excluded; returns min when max <= min.
  static int Range(int min, int max);
  /// Uniform float in [0, 1], both ends included.
  static float value();
};

}
