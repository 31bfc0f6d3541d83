#include "ui/utlFunc.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

using namespace ember;

namespace {

template <class F>
std::string FormatWhole(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
  // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
  double whole = std::nearbyint(static_cast<double>(value));
  if (whole == 0.0) return "0";  // no "-0"
  return fmt::format("{:.0f}", whole);
}

/// Length in characters of UTF-8 text: bytes that do not continue a character.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}

std::string utlFunc::Fun_格式化字符串(float value) {
  return Fun_格式化(FormatWhole(value));
}

std::string utlFunc::Fun_格式化字符串(double value) {
  return Fun_格式化(FormatWhole(value));
}

std::string utlFunc::Fun_格式化(std::string_view str) {
  std::string_view digits = str;
  bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  bool whole = !digits.empty() &&
               std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!whole) {
    // Only the whole-number texts have a compact form; anything else stays readable as it is.
    if (CharacterCount(str) >= 4)
      Log::Warning("Fun_格式化: \"" + std::string(str) + "\" is not a whole number; shown as it is");
    return std::string(str);
  }
  static constexpr const char* kUnits[] = {"K", "M", "G", "T", "P", "E", "Z", "Y"};
  constexpr std::size_t kLastUnit = std::size(kUnits);
  std::size_t n = digits.size();
  if (n < 4) return std::string(str);
  std::size_t g = std::min((n - 1) / 3, kLastUnit);
  std::size_t headLength = n - 3 * g;
  std::string out = negative ? "-" : "";
  out.append(digits.substr(0, headLength));
  out += ".";
  out.append(digits.substr(headLength, 2));
  out += kUnits[g - 1];
  return out;
}

Transform* utlFunc::FindDeepChild(Transform& parent, std::string_view name) {
  if (name.empty()) return nullptr;  // the engine's lookup would answer with `parent` itself
  if (Transform* direct = parent.Find(name)) return direct;
  for (int i = 0; i < parent.childCount(); ++i)
    if (Transform* found = FindDeepChild(parent.GetChild(i), name)) return found;
  return nullptr;
}
