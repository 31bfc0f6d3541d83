#pragma once
// Field reflection. A component or record lists its content fields once, beside the fields:
//
//   float moveSpeed = 0;
//   std::vector<Ref<Weapon>> unassignedWeapons;
//   template <class V> void Reflect(V& v) { v("moveSpeed", moveSpeed); v("unassignedWeapons",
//   unassignedWeapons); }
//
// and its .cpp registers it with EMBER_COMPONENT(PlayerController). The same list drives the
// content loader, Instantiate's copy and reference remapping, and the JSON writer. Include this
// header only in .cpp files: it brings in the JSON library.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {

using Json = nlohmann::ordered_json;

/// Documents nested deeper than this are refused before anything is built from them: reading,
/// copying and building objects all recurse once per level, and a file of a hundred thousand
/// levels would overflow the stack.
inline constexpr int kMaxJsonDepth = 256;

/// Thrown by ParseJsonDocument for a document nested deeper than kMaxJsonDepth; `byte` is where
/// the level too many begins.
struct JsonTooDeep : std::runtime_error {
  explicit JsonTooDeep(std::size_t at)
      : std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"), byte(at) {}
  std::size_t byte;
};

/// Json::parse with the depth capped: throws Json::parse_error for bad syntax and JsonTooDeep.
/// With `duplicateKeys`, every key that appears a second time in one object is added to it (the
/// parser keeps the last value, so the first is silently lost otherwise).
Json ParseJsonDocument(std::string_view text, std::vector<std::string>* duplicateKeys = nullptr);

/// Bad content: names the file, the place in it (a JSON path) and what was expected.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string where, const std::string& message)
      : std::runtime_error(file + (where.empty() ? "" : ": " + where) + ": " + message),
        file_(std::move(file)),
        where_(std::move(where)) {}
  const std::string& file() const { return file_; }
  const std::string& where() const { return where_; }

 private:
  std::string file_, where_;
};

/// Picks the referenced thing on a resolved object: the object itself or a component of it.
using RefPicker = Object* (*)(SceneObject& object, std::string_view typeName, std::string& error);

/// State of one read: the file and JSON path for errors, and references waiting for the whole
/// tree to exist.
class ReadContext {
 public:
  struct PathScope {
    std::unordered_map<std::string, SceneObject*> objects;
  };
  struct PendingRef {
    Handle* target;
    std::string text;
    RefPicker pick;
    std::string file, where;
    const PathScope* scope;
  };

  explicit ReadContext(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  void SetFile(std::string file) { file_ = std::move(file); }
  void Push(std::string segment) { path_.push_back(std::move(segment)); }
  /// Replaces the JSON path (when reading moves into another file) and returns the old one.
  std::vector<std::string> SwapPath(std::vector<std::string> path) {
    return std::exchange(path_, std::move(path));
  }
  void Pop() { path_.pop_back(); }
  std::string Where() const;
  [[noreturn]] void Fail(const std::string& message) const { throw ContentError(file_, Where(), message); }

  /// The name of the object whose components are being read, for errors that name it.
  void SetObject(std::string name) { object_ = std::move(name); }
  const std::string& object() const { return object_; }
  /// Marks the next component read as an override: it gives only the fields it changes, so its
  /// required fields may be left out (the template gave them). Taken by that read.
  void SetPartial() { partial_ = true; }
  bool TakePartial() { return std::exchange(partial_, false); }

  void SetScope(const PathScope* scope) { scope_ = scope; }
  const PathScope* scope() const { return scope_; }
  /// Queues a reference ("#path[:Type]" or "res:path[:Type]") to be resolved later.
  void DeferRef(Handle& target, std::string text, RefPicker pick) {
    pending_.push_back({&target, std::move(text), pick, file_, Where(), scope_});
  }
  std::vector<PendingRef>& pending() { return pending_; }

 private:
  std::string file_, object_;
  bool partial_ = false;
  std::vector<std::string> path_;
  const PathScope* scope_ = nullptr;
  std::vector<PendingRef> pending_;
};

// ---- value readers and writers

template <class T>
struct FieldIO;

/// Asset handles (sprites, sounds) read from strings such as "sprite:Heroes/hero1".
template <class T>
concept ContentAsset = requires(std::string_view path, std::string& error, const T& asset) {
  { T::kRefPrefix } -> std::convertible_to<std::string_view>;
  { T::FromStore(path, error) } -> std::same_as<T>;
  { asset.path() } -> std::convertible_to<std::string>;
};

/// Enumerations list their names with an ADL function `EnumNamesOf(E)` beside the enum.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumNamesOf(e) } -> std::convertible_to<std::span<const char* const>>;
};

const char* JsonTypeName(const Json& j);

/// Numbers are read only when the field's type holds them: an integer outside its range (a
/// saved 2147483648 would wrap to a negative) or a number that is not finite is an error.
template <class T>
struct NumberIO {
  static void Read(T& out, const Json& j, ReadContext& ctx) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_integral_v<T>) {
      auto fail = [&](const std::string& found) {
        ctx.Fail("expected an integer from " + std::to_string(Limits::min()) + " to " +
                 std::to_string(Limits::max()) + ", found " + found);
      };
      if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) fail(j.dump());
        out = static_cast<T>(v);
      } else if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
          if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max()))
            fail(j.dump());
        } else if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max())) {
          fail(j.dump());
        }
        out = static_cast<T>(v);
      } else if (j.is_number_float()) {
        double v = j.get<double>();
        // Whole and within range: compared as doubles, so nothing out of range is converted.
        if (!std::isfinite(v) || v != std::floor(v) || v < static_cast<double>(Limits::min()) ||
            v > static_cast<double>(Limits::max()))
          fail(j.dump());
        out = static_cast<T>(v);
      } else {
        fail(JsonTypeName(j));
      }
    } else {
      if (!j.is_number()) ctx.Fail(std::string("expected a number, found ") + JsonTypeName(j));
      double v = j.get<double>();
      if (!std::isfinite(v) || std::abs(v) > static_cast<double>(Limits::max()))
        ctx.Fail("expected a finite number, found " + j.dump());
      out = static_cast<T>(v);
    }
  }
  static Json Write(const T& v) { return v; }
};

template <>
struct FieldIO<int> : NumberIO<int> {};
template <>
struct FieldIO<unsigned> : NumberIO<unsigned> {};
template <>
struct FieldIO<long long> : NumberIO<long long> {};
template <>
struct FieldIO<float> : NumberIO<float> {};
template <>
struct FieldIO<double> : NumberIO<double> {};

template <>
struct FieldIO<bool> {
  static void Read(bool& out, const Json& j, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, found ") + JsonTypeName(j));
    out = j.get<bool>();
  }
  static Json Write(bool v) { return v; }
};

template <>
struct FieldIO<std::string> {
  static void Read(std::string& out, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, found ") + JsonTypeName(j));
    out = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

void ReadFloats(float* out, int minCount, int maxCount, const Json& j, ReadContext& ctx);

template <int N>
struct VecIO {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(V& out, const Json& j, ReadContext& ctx) { ReadFloats(&out[0], 2, N, j, ctx); }
  static Json Write(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct FieldIO<glm::vec2> : VecIO<2> {};
template <>
struct FieldIO<glm::vec3> : VecIO<3> {};
template <>
struct FieldIO<glm::vec4> : VecIO<4> {};

template <>
struct FieldIO<Color> {
  /// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0 ... 1.
  static void Read(Color& out, const Json& j, ReadContext& ctx);
  static Json Write(const Color& c);
};

template <NamedEnum E>
struct FieldIO<E> {
  // By name only: a number would be a place in a list that the code may reorder.
  static void Read(E& out, const Json& j, ReadContext& ctx) {
    auto names = EnumNamesOf(E{});
    if (j.is_string()) {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (j.get<std::string>() == names[i]) {
          out = static_cast<E>(i);
          return;
        }
    }
    std::string expected;
    for (auto* n : names) expected += (expected.empty() ? "" : ", ") + std::string(n);
    ctx.Fail("expected one of " + expected + ", found " + j.dump());
  }
  static Json Write(const E& e) { return EnumNamesOf(E{})[static_cast<std::size_t>(e)]; }
};

template <class T>
struct FieldIO<std::vector<T>> {
  static void Read(std::vector<T>& out, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected a list, found ") + JsonTypeName(j));
    out.clear();
    out.resize(j.size());  // sized first: deferred references point into the elements
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.Push(std::to_string(i));
      FieldIO<T>::Read(out[i], j[i], ctx);
      ctx.Pop();
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldIO<T>::Write(e));
    return a;
  }
  static void Remap(std::vector<T>& v, const RefRemap& remap) {
    if constexpr (requires(T & t) { FieldIO<T>::Remap(t, remap); })
      for (T& e : v) FieldIO<T>::Remap(e, remap);
  }
};

template <class T>
Object* PickRef(SceneObject& object, std::string_view typeName, std::string& error) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    if (!typeName.empty()) {
      error = "a reference to an object cannot name a component";
      return nullptr;
    }
    return &object;
  } else {
    for (const auto& c : object.components()) {
      if (!typeName.empty() && TypeRegistry::Of(*c).name != typeName) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
      error = "the component " + std::string(typeName) + " is not of the expected kind";
      return nullptr;
    }
    error = typeName.empty() ? "the object has no component of the expected kind"
                             : "the object has no component " + std::string(typeName);
    return nullptr;
  }
}

template <class T>
struct FieldIO<Ref<T>> {
  static void Read(Ref<T>& out, const Json& j, ReadContext& ctx) {
    out = nullptr;
    if (j.is_null()) return;
    if (!j.is_string())
      ctx.Fail(std::string("expected a reference such as \"#Path/To/Object\", found ") + JsonTypeName(j));
    std::string text = j.get<std::string>();
    if (!text.starts_with("#") && !text.starts_with("res:"))
      ctx.Fail("a reference starts with \"#\" (same file) or \"res:\" (a template): " + text);
    ctx.DeferRef(out.mutableHandle(), std::move(text), &PickRef<T>);
  }
  static Json Write(const Ref<T>& r) {
    const T* t = r.get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
      return "#" + t->Path();
    else
      return "#" + t->object().Path() + ":" + TypeRegistry::Of(*t).name;
  }
  static void Remap(Ref<T>& r, const RefRemap& remap) { r.mutableHandle() = remap(r.handle()); }
};

template <ContentAsset T>
struct FieldIO<T> {
  static void Read(T& out, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      out = T{};
      return;
    }
    std::string prefix(T::kRefPrefix);
    if (!j.is_string() || !j.get<std::string>().starts_with(prefix))
      ctx.Fail("expected \"" + prefix + "path\", found " + j.dump());
    std::string error;
    out = T::FromStore(j.get<std::string>().substr(prefix.size()), error);
    if (!error.empty()) ctx.Fail(error);
  }
  static Json Write(const T& asset) {
    std::string p = asset.path();
    if (p.empty()) return nullptr;
    return std::string(T::kRefPrefix) + p;
  }
};

// ---- limits on values

/// Empty when `name` names a thing of `kind` in the current content, else what is wrong.
std::string CheckName(NameOf kind, const std::string& name);

/// How many numbers or elements a limited field holds: a glm vector's length, a list's size.
template <class T>
std::size_t ElementCount(const T& value) {
  if constexpr (requires { value.size(); })
    return value.size();
  else if constexpr (requires { value.length(); })
    return static_cast<std::size_t>(value.length());
  else
    static_assert(sizeof(T) == 0, "limits apply to numbers, number vectors and lists of them");
}

/// Whether Limits apply to a field of type T: a number, a number vector, or a list of them.
template <class T>
struct LimitsApply : std::bool_constant<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> {};
template <int N>
struct LimitsApply<glm::vec<N, float, glm::defaultp>> : std::true_type {};
template <class T>
struct LimitsApply<std::vector<T>> : LimitsApply<T> {};

template <class T>
void CheckLimits(const T& value, const Limits& limits, ReadContext& ctx) {
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    if (!limits.Admits(static_cast<double>(value))) {
      char found[64];
      std::snprintf(found, sizeof found, "%.9g", static_cast<double>(value));
      ctx.Fail("expected " + limits.Describe() + ", found " + found);
    }
  } else {
    for (std::size_t i = 0; i < ElementCount(value); ++i) {
      ctx.Push(std::to_string(i));
      CheckLimits(value[i], limits, ctx);
      ctx.Pop();
    }
  }
}

template <class T>
bool WithinLimits(const T& value, const Limits& limits) {
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    return limits.Admits(static_cast<double>(value));
  } else {
    for (std::size_t i = 0; i < ElementCount(value); ++i)
      if (!WithinLimits(value[i], limits)) return false;
    return true;
  }
}

inline void CheckLimits(const std::string& value, NameOf kind, ReadContext& ctx) {
  if (std::string problem = CheckName(kind, value); !problem.empty()) ctx.Fail(problem);
}
inline void CheckLimits(const std::vector<std::string>& value, NameOf kind, ReadContext& ctx) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    ctx.Push(std::to_string(i));
    CheckLimits(value[i], kind, ctx);
    ctx.Pop();
  }
}

// ---- visitors over a Reflect list

struct ReadVisitor {
  const Json& object;
  ReadContext& context;
  /// An override's fields: required ones may be left out.
  bool partial = false;
  std::size_t matched = 0;
  template <class T>
  void operator()(const char* name, T& field) {
    auto it = object.find(name);
    if (it == object.end()) return;
    ++matched;
    context.Push(name);
    FieldIO<T>::Read(field, *it, context);
    context.Pop();
  }
  template <class T, class Rule>
  void operator()(const char* name, T& field, const Rule& rule) {
    auto it = object.find(name);
    if (it == object.end()) {
      // A field left out keeps the value it has, which must be within the limits too: a record
      // whose default is outside them (a weapon level's damage of 0) cannot do without the field.
      if constexpr (std::is_same_v<Rule, Limits>)
        if (!WithinLimits(field, rule)) {
          context.Push(name);
          context.Fail("expected " + rule.Describe() + ", found nothing (the field is needed)");
        }
      return;
    }
    ++matched;
    context.Push(name);
    FieldIO<T>::Read(field, *it, context);
    CheckLimits(field, rule, context);
    context.Pop();
  }
  template <class T>
  void operator()(const char* name, T& field, const RequiredField& rule) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
      if (partial && it == object.end()) return;
      context.Push(name);
      const std::string on = context.object().empty() ? "" : " (on the object \"" + context.object() + "\")";
      context.Fail(
          std::string(it == object.end() ? "required field left out" : "required field given as null") + on);
    }
    ++matched;
    context.Push(name);
    FieldIO<T>::Read(field, *it, context);
    if constexpr (LimitsApply<T>::value) CheckLimits(field, rule.limits, context);
    context.Pop();
  }
};

struct WriteVisitor {
  Json& out;
  template <class T, class Rule>
  void operator()(const char* name, const T& field, const Rule&) {
    (*this)(name, field);
  }
  template <class T>
  void operator()(const char* name, const T& field) {
    out[name] = FieldIO<T>::Write(field);
  }
};

/// Copies fields between two objects of the same dynamic type by their offsets.
struct CopyVisitor {
  const char* from;
  char* to;
  template <class T, class Rule>
  void operator()(const char* name, const T& field, const Rule&) {
    (*this)(name, field);
  }
  template <class T>
  void operator()(const char*, const T& field) {
    auto offset = reinterpret_cast<const char*>(&field) - from;
    *reinterpret_cast<T*>(to + offset) = field;
  }
};

struct RemapVisitor {
  const RefRemap& remap;
  template <class T, class Rule>
  void operator()(const char* name, T& field, const Rule&) {
    (*this)(name, field);
  }
  template <class T>
  void operator()(const char*, T& field) {
    if constexpr (requires { FieldIO<T>::Remap(field, remap); }) FieldIO<T>::Remap(field, remap);
  }
};

struct NameListVisitor {
  std::vector<const char*> names;
  template <class T, class Rule>
  void operator()(const char* name, T& field, const Rule&) {
    (*this)(name, field);
  }
  template <class T>
  void operator()(const char* name, T&) {
    names.push_back(name);
  }
};

template <class T, class V>
void VisitFields(T& t, V& v) {
  if constexpr (requires { t.Reflect(v); }) t.Reflect(v);
}

/// Reads a record (a plain struct with a Reflect list) from a JSON object; unknown keys fail.
template <class T>
void ReadRecord(T& record, const Json& j, ReadContext& ctx,
                std::initializer_list<std::string_view> extraKeys = {}) {
  if (!j.is_object()) ctx.Fail(std::string("expected an object, found ") + JsonTypeName(j));
  ReadVisitor v{j, ctx, ctx.TakePartial()};
  VisitFields(record, v);
  std::size_t extras = 0;
  for (auto key : extraKeys) extras += j.contains(key) ? 1 : 0;
  if (v.matched + extras == j.size()) return;
  NameListVisitor names;
  VisitFields(record, names);
  for (auto& [key, value] : j.items()) {
    bool known = std::find(extraKeys.begin(), extraKeys.end(), key) != extraKeys.end();
    for (const char* n : names.names) known = known || key == n;
    if (!known) {
      std::string list;
      for (const char* n : names.names) list += (list.empty() ? "" : ", ") + std::string(n);
      ctx.Fail("unknown field \"" + key + "\" (fields: " + (list.empty() ? "none" : list) + ")");
    }
  }
}

template <class T>
Json WriteRecord(const T& record) {
  Json out = Json::object();
  WriteVisitor v{out};
  VisitFields(const_cast<T&>(record), v);
  return out;
}

/// Records: classes that list their fields with a Reflect function. Any other type has no
/// FieldIO, so a field of a type the reader cannot handle is a compile error, never a silent {}.
template <class T>
concept ReflectedRecord = std::is_class_v<T> && requires(T& t, NameListVisitor& v) {
  t.Reflect(v);
};

template <ReflectedRecord T>
requires(!ContentAsset<T>) struct FieldIO<T> {
  static void Read(T& out, const Json& j, ReadContext& ctx) { ReadRecord(out, j, ctx); }
  static Json Write(const T& v) { return WriteRecord(v); }
  static void Remap(T& t, const RefRemap& remap) {
    RemapVisitor v{remap};
    VisitFields(t, v);
  }
};

// ---- the defaults of fields

template <class T>
struct IsRecordList : std::false_type {};
template <class T>
struct IsRecordList<std::vector<T>> : std::bool_constant<ReflectedRecord<T> && !ContentAsset<T>> {};

template <class T>
Json FieldDefaultsOf(T& record);

/// Writes the value of every field of a Reflect list as {"field": {"default": value}}: what the
/// game takes when a file leaves the field out; a required field has {"required": true} instead,
/// since a file cannot leave it out. A record field adds "fields", its own fields' defaults; a
/// list of records adds those of a record made new (each element of a list read from a file
/// starts as one).
struct DefaultsVisitor {
  Json& out;
  template <class T, class Rule>
  void operator()(const char* name, T& field, const Rule&) {
    (*this)(name, field);
    if constexpr (std::is_same_v<Rule, RequiredField>) {
      out[name].erase("default");
      out[name]["required"] = true;
    }
  }
  template <class T>
  void operator()(const char* name, T& field) {
    Json entry = Json::object();
    entry["default"] = FieldIO<T>::Write(field);
    if constexpr (ReflectedRecord<T> && !ContentAsset<T>) {
      entry["fields"] = FieldDefaultsOf(field);
    } else if constexpr (IsRecordList<T>::value) {
      typename T::value_type element{};
      entry["fields"] = FieldDefaultsOf(element);
    }
    out[name] = std::move(entry);
  }
};

template <class T>
Json FieldDefaultsOf(T& record) {
  Json out = Json::object();
  DefaultsVisitor v{out};
  VisitFields(record, v);
  return out;
}

/// Registers the fields' defaults of a kind of file that is read as one record (extension
/// ".sfx.json": `defaults` writes them as FieldDefaultsOf does). Returns true.
bool AddFileDefaults(std::string extension, Json (*defaults)());

/// The defaults of every field the content loader reads: {"components": {type: fields},
/// "files": {extension: fields}}, each `fields` as FieldDefaultsOf writes them. Tools use it to
/// tell a value a file gives from the one the game would take without it.
Json FieldDefaults();

template <class T, class... Needs>
bool RegisterComponent(const char* name) {
  ComponentType type;
  type.needs = {std::type_index(typeid(Needs))...};
  if constexpr (requires(const T& t) {
                  { t.CheckFields() } -> std::same_as<std::optional<FieldProblem>>;
                })
    type.check = [](const Component& c) { return static_cast<const T&>(c).CheckFields(); };
  if constexpr (requires(const T& t) {
                  { t.CheckPlaced() } -> std::same_as<std::optional<FieldProblem>>;
                })
    type.checkPlaced = [](const Component& c) { return static_cast<const T&>(c).CheckPlaced(); };
  type.name = name;
  type.type = std::type_index(typeid(T));
  type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  type.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  type.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  type.copy = [](const Component& from, Component& to) {
    CopyVisitor v{reinterpret_cast<const char*>(&static_cast<const T&>(from)),
                  reinterpret_cast<char*>(&static_cast<T&>(to))};
    VisitFields(const_cast<T&>(static_cast<const T&>(from)), v);
  };
  type.remap = [](Component& c, const RefRemap& remap) {
    RemapVisitor v{remap};
    VisitFields(static_cast<T&>(c), v);
  };
  type.read = [](Component& c, const Json& fields, ReadContext& ctx) {
    ReadRecord(static_cast<T&>(c), fields, ctx, {"type", "enabled"});
  };
  type.write = [](const Component& c, Json& out) {
    WriteVisitor v{out};
    VisitFields(const_cast<T&>(static_cast<const T&>(c)), v);
  };
  type.defaults = [](Json& out) {
    T made;
    out = FieldDefaultsOf(made);
  };
  TypeRegistry::Add(std::move(type));
  return true;
}

}

#define EMBER_CONCAT_INNER(a, b) a##b
#define EMBER_CONCAT(a, b) EMBER_CONCAT_INNER(a, b)
/// Registers a component type under its class name (in a .cpp file, at namespace scope). The
/// types after it, if any, are the singletons it dereferences through their `instance`: the
/// content loader refuses a scene that holds this type and lacks one of them.
#define EMBER_COMPONENT(Type, ...)                              \
  static const bool EMBER_CONCAT(ember_registered_, __LINE__) = \
      ::ember::RegisterComponent<Type __VA_OPT__(, ) __VA_ARGS__>(#Type)
