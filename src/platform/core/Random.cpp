/*
 * Draws every number from one function-local generator with a fixed starting seed, so each draw
 * moves the sequence on for all later callers.
 */
#include "platform/core/Random.h"

#include <random>

namespace ember {
namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0x5eed);
  return generator;
}
}

void Random::InitState(std::uint64_t seed) {
  Generator().seed(seed);
}

float Random::value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
  constexpr std::uint64_t kMax = (1u << 24) - 1;
  return static_cast<float>(static_cast<double>(Generator()() >> 40) / static_cast<double>(kMax));
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

int Random::Range(int min, int max) {
  // Returns without drawing, so an empty range leaves the sequence where it was.
  if (max <= min) return min;
  // The distribution includes both bounds, hence max - 1: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<std::int64_t> d(min, static_cast<std::int64_t>(max) - 1);
  return static_cast<int>(d(Generator()));
}

}
