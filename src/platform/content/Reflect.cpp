#include "platform/content/Reflect.h"

#include <cstdio>

namespace ember {

std::string ReadContext::Where() const {
  std::string where;
  for (const auto& p : path_) where += "/" + p;
  return where;
}

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

void ReadFloats(float* out, int minCount, int maxCount, const Json& j, ReadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
    ctx.Fail("expected a list of " + std::to_string(minCount) + " to " + std::to_string(maxCount) +
             " numbers, found " + j.dump());
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number())
      ctx.Fail("expected a number at index " + std::to_string(i) + ", found " + j[i].dump());
    out[i] = j[i].get<float>();
  }
}

void FieldIO<Color>::Read(Color& out, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    bool ok = s.size() == 7 || s.size() == 9;
    ok = ok && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (ok) {
      std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b);
      if (s.size() == 9) std::sscanf(s.c_str() + 7, "%02x", &a);
      out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return;
    }
    ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
  }
  float v[4] = {1, 1, 1, 1};
  ReadFloats(v, 3, 4, j, ctx);
  out = {v[0], v[1], v[2], v[3]};
}

Json FieldIO<Color>::Write(const Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}

}
