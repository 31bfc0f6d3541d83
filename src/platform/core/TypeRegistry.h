#pragma once
// The registry of component and record types: what the content loader, Instantiate and the
// serialiser know about each type. Entries are made by EMBER_COMPONENT in content/Reflect.h,
// from the type's one field list.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"

namespace ember {

class Component;
class ReadContext;
using Json = nlohmann::ordered_json;

/// Maps handles of a template's tree to the handles of its copy. A flat list, sorted on the
/// first lookup: trees are small, and a cleared map keeps its capacity for the next copy.
class RefRemap {
 public:
  void Clear() {
    pairs_.clear();
    sorted_ = true;
  }
  void Add(Handle from, Handle to) {
    pairs_.push_back({from.Key(), to});
    sorted_ = false;
  }
  /// The copy's handle for `from`, or `from` itself when it points outside the copied tree.
  Handle operator()(Handle from) const {
    if (!sorted_) {
      std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.from < b.from; });
      sorted_ = true;
    }
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), from.Key(),
                               [](const Pair& p, std::uint64_t key) { return p.from < key; });
    return it != pairs_.end() && it->from == from.Key() ? it->to : from;
  }

 private:
  struct Pair {
    std::uint64_t from;
    Handle to;
  };
  mutable std::vector<Pair> pairs_;
  mutable bool sorted_ = true;
};

/// A field value that the types accept but the component cannot use: the field's name and
/// what it must hold. Components state such rules in `std::optional<FieldProblem> CheckFields()
/// const`, beside their field list; the content loader reports them as content errors.
struct FieldProblem {
  /// Empty for a rule on the component as a whole.
  std::string field;
  std::string message;
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  /// False when the type keeps the base class's empty Update / LateUpdate: it is never listed.
  bool hasUpdate = true;
  bool hasLateUpdate = true;
  /// Copies every content field from one component of this type to another.
  void (*copy)(const Component& from, Component& to) = nullptr;
  void (*remap)(Component& component, const RefRemap& remap) = nullptr;
  /// Sets fields from a JSON object; errors go to the context with their JSON path.
  void (*read)(Component& component, const Json& fields, ReadContext& context) = nullptr;
  /// Writes every field as JSON.
  void (*write)(const Component& component, Json& out) = nullptr;
  /// Writes the default of every field (as FieldDefaultsOf in content/Reflect.h does).
  void (*defaults)(Json& out) = nullptr;
  /// The type's own rules on its field values (null when it has none).
  std::optional<FieldProblem> (*check)(const Component& component) = nullptr;
  /// Its rules that need the whole file built, run once the file's objects and references are
  /// complete: what other components its object carries, what refers to it (null when none).
  /// Components state them in `std::optional<FieldProblem> CheckPlaced() const`.
  std::optional<FieldProblem> (*checkPlaced)(const Component& component) = nullptr;
  /// Component types that this one reaches through their static `instance` without a check:
  /// a scene that holds this type must hold each of them too.
  std::vector<std::type_index> needs;
};

class TypeRegistry {
 public:
  static void Add(ComponentType type);
  static const ComponentType* Find(const std::string& name);
  static const ComponentType* Find(std::type_index type);
  static const ComponentType& Of(const Component& component);
  /// Every registered type, by name.
  static std::vector<const ComponentType*> All();

 private:
  struct Tables {
    std::unordered_map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
  };
  static Tables& tables();
};

}
