#pragma once
// The grade of an enemy: an elite is a stronger copy of its kind, a boss a kind of its own.

#include <span>

enum class 怪物品级 {
  普通怪 = 0,
  精英怪 = 1,
  BOSS = 2,
};

/// The values' names as content writes them, in declaration order.
inline std::span<const char* const> EnumNamesOf(怪物品级) {
  static constexpr const char* kNames[] = {"普通怪", "精英怪", "BOSS"};
  return kNames;
}
