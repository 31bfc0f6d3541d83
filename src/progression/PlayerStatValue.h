#pragma once
#include "platform/content/Limits.h"

/// One level of a hero stat table: the coins to reach it and the stat's value there.
struct PlayerStatValue {
  int cost = 0;
  float value = 0.0f;

  PlayerStatValue() = default;
  PlayerStatValue(int newCost, float newValue) : cost(newCost), value(newValue) {}

  template <class V>
  void Reflect(V& v) {
    v("cost", cost, ember::Between(0, 1e9));
    v("value", value, ember::AtLeast(0, 1e6));
  }
};
