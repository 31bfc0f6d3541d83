/*
 * Holds the parts of content reading that need no template: parsing JSON text under a depth cap,
 * wording errors, checking numbers, colours and names, and gathering defaults. The field readers
 * in Reflect.h call in here with a ReadContext, whose path must already lead to the value being
 * read, because a failure throws at once with that path. CheckName and Limits::Describe throw
 * nothing themselves; they return text that the caller puts into its error. Kinds of file register
 * their defaults in one shared list, which FieldDefaults later joins with those of the component
 * types.
 */
#include "platform/content/Reflect.h"

#include <algorithm>
#include <cstdio>

#include "platform/content/Content.h"
#include "platform/core/Layers.h"

namespace ember {

namespace {

/// Where the first level deeper than kMaxJsonDepth opens: a scan that skips strings.
std::size_t TooDeepAt(std::string_view text) {
  // Counts open brackets without checking that they match, so the result is a byte offset even in
  // malformed text. With a cap of 256, it is the offset of the 257th bracket open at once.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

}

Json ParseJsonDocument(std::string_view text, std::vector<std::string>* duplicateKeys) {
  // The parser keeps its levels on the heap; the callback sees each level open and stops the
  // document at the first one too deep, before a tree that deep exists.
  int depth = 0;
  // Arrays add no list, so the last one belongs to the innermost open object. In
  // {"a":1,"b":{"a":2},"a":3} the inner "a" meets a fresh list, and only the last "a" is reported.
  std::vector<std::vector<std::string>> keys;  // of each open object, when duplicates are wanted
  auto check = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // The callback is given a depth but no byte offset, so the text is scanned again to find
        // the place.
        if (++depth > kMaxJsonDepth) throw JsonTooDeep(TooDeepAt(text));
        if (duplicateKeys && event == Json::parse_event_t::object_start) keys.emplace_back();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        --depth;
        if (duplicateKeys && event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        break;
      case Json::parse_event_t::key:
        if (duplicateKeys && !keys.empty()) {
          const std::string& key = parsed.get_ref<const std::string&>();
          std::vector<std::string>& seen = keys.back();
          if (std::find(seen.begin(), seen.end(), key) != seen.end())
            duplicateKeys->push_back(key);
          else
            seen.push_back(key);
        }
        break;
      case Json::parse_event_t::value:
        break;
    }
    // Returning false would drop the value from the parsed tree.
    return true;
  };
  return Json::parse(text.begin(), text.end(), check);
}

// A path of "waves", "0", "at" gives "/waves/0/at". At the root the result is empty, and
// ContentError then leaves the place out.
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
    // Binary and discarded values end here.
    default:
      return "something else";
  }
}

std::string Limits::Describe() const {
  auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  // An infinite bound means that side has no limit and is left out of the text: Above(0) reads "a
  // number above 0", Between(0, 1) "a number from 0 to 1".
  const bool low = std::isfinite(min), high = std::isfinite(max);
  if (low && high)
    return aboveMin ? "a number above " + number(min) + " and at most " + number(max)
                    : "a number from " + number(min) + " to " + number(max);
  if (low) return (aboveMin ? "a number above " : "a number of at least ") + number(min);
  if (high) return "a number of at most " + number(max);
  return "a number";
}

// An empty result means no problem was found. Without current content, scene and template names
// pass unchecked; layer names are checked regardless.
std::string CheckName(NameOf kind, const std::string& name) {
  const Content* content = Content::Current();
  switch (kind) {
    case NameOf::Scene:
      if (content && !content->Exists(name)) return "no scene \"" + name + "\" (scenes/" + name + ".json)";
      break;
    case NameOf::Template:
      if (content && !content->ResolveResource(name, {".json"}))
        return "no template \"" + name + "\" in the resource store";
      break;
    case NameOf::Layer:
      if (Layers::NameToLayer(name) < 0)
        return "unknown layer \"" + name + "\" (layers are named in settings.json)";
      break;
  }
  return {};
}

// The caller provides room for maxCount floats. Entries beyond the list's length keep their
// earlier values, so [1, 2] read into a vec3 leaves z as it was.
void ReadFloats(float* out, int minCount, int maxCount, const Json& j, ReadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
    ctx.Fail("expected a list of " + std::to_string(minCount) + " to " + std::to_string(maxCount) +
             " numbers, found " + j.dump());
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number())
      ctx.Fail("expected a number at index " + std::to_string(i) + ", found " + j[i].dump());
    const double v = j[i].get<double>();
    // 1e39 is a double but no float: it would turn into infinity.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
      ctx.Fail("expected a finite number at index " + std::to_string(i) + ", found " + j[i].dump());
    out[i] = static_cast<float>(v);
  }
}

void FieldIO<Color>::Read(Color& out, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (std::uint8_t c[4]; ParseHexRgba(s, c)) {
      out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
      return;
    }
    ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
  }
  // Alpha starts at 1, so a list of three numbers gives an opaque colour.
  float v[4] = {1, 1, 1, 1};
  ReadFloats(v, 3, 4, j, ctx);
  out = {v[0], v[1], v[2], v[3]};
}

Json FieldIO<Color>::Write(const Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}

}

namespace ember {
namespace {
// A static inside the function is built on first use, so registrations may run during static
// initialisation of other .cpp files, in whatever order.
std::vector<std::pair<std::string, Json (*)()>>& FileDefaults() {
  static std::vector<std::pair<std::string, Json (*)()>> kinds;
  return kinds;
}
}

bool AddFileDefaults(std::string extension, Json (*defaults)()) {
  FileDefaults().emplace_back(std::move(extension), defaults);
  return true;
}

Json FieldDefaults() {
  Json components = Json::object();
  for (const ComponentType* type : TypeRegistry::All()) {
    Json fields = Json::object();
    if (type->defaults) type->defaults(fields);
    components[type->name] = std::move(fields);
  }
  // Sorting a copy leaves the registered list alone and makes the output order independent of
  // registration order.
  auto kinds = FileDefaults();
  std::sort(kinds.begin(), kinds.end());
  Json files = Json::object();
  for (const auto& [extension, defaults] : kinds) files[extension] = defaults();
  return Json{{"components", std::move(components)}, {"files", std::move(files)}};
}

}
