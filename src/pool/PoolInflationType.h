#pragma once
// How a pool grows when a take finds fewer than two idle objects.

#include <span>

enum class PoolInflationType {
  /// One new copy per growth.
  INCREASE = 0,
  /// As many copies as the pool holds idle (queue order: idle plus handed out).
  DOUBLE = 1,
};

/// The values' names as content writes them, in declaration order.
inline std::span<const char* const> EnumNamesOf(PoolInflationType) {
  static constexpr const char* kNames[] = {"INCREASE", "DOUBLE"};
  return kNames;
}
