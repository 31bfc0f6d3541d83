#pragma once
// Limits on content values, stated beside the fields in their Reflect lists (see Reflect.h).
// A light header: component headers include it.

#include <limits>
#include <string>

namespace ember {

/// What a number field may hold beyond what its type holds, stated beside the field in its
/// Reflect list:
///
///   v("moveSpeed", moveSpeed, AtLeast(0));   v("volume", volume, Between(0, 1));
///
/// The loader refuses a value outside as a content error naming the file and the field (a list
/// or a vector has each of its numbers checked). Values that the code sets are not checked.
struct Limits {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool aboveMin = false;  // min itself is refused
  bool Admits(double v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
  std::string Describe() const;
};
/// min ... max, both included.
constexpr Limits Between(double min, double max) {
  return {min, max, false};
}
/// min or more (at most `max`).
constexpr Limits AtLeast(double min, double max = std::numeric_limits<double>::infinity()) {
  return {min, max, false};
}
/// More than min (at most `max`).
constexpr Limits Above(double min, double max = std::numeric_limits<double>::infinity()) {
  return {min, max, true};
}

/// A field the file must give: the object cannot do its job without it and no default would do
/// (a wave's enemy and its times, a sound source's clip). Stated beside the field, alone or with
/// limits:
///
///   v("enemyToSpawn", enemyToSpawn, Required);   v("at", at, Required(AtLeast(0, 36000)));
///
/// The loader refuses a file that leaves the field out, or gives null for a reference or an
/// asset, as a content error naming the file, the object and the field. An override of a
/// template's component gives only the fields it changes: the template gave the others.
struct RequiredField {
  Limits limits;
  constexpr RequiredField operator()(Limits within) const { return {within}; }
};
inline constexpr RequiredField Required{};

/// What a text field names, when it must name something that exists: the loader refuses a name
/// of nothing as a content error naming the file and the field. An empty text names nothing and
/// is refused too, but where the field's default is empty and the file leaves it out.
enum class NameOf { Scene, Template, Layer };

}
