#pragma once

#include <cstdint>
#include <string_view>

namespace ember {

/// Linear RGBA, each channel 0 ... 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// `a` moved towards `b` by the fraction `t`, channel by channel.
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// Reads "#rrggbb" or "#rrggbbaa" (alpha 255 when left out) into red, green, blue and alpha
/// bytes. False, leaving `out` alone, for anything else.
inline bool ParseHexRgba(std::string_view s, std::uint8_t (&out)[4]) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 1; i < s.size(); i += 2) {
    int hi = nibble(s[i]), lo = nibble(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  for (int i = 0; i < 4; ++i) out[i] = bytes[i];
  return true;
}

}
