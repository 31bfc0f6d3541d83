/*
 * Keeps one process-wide table of component types, looked up by name or by C++ type. The name map
 * owns the entries and the type map points into them, so Add fills both, and lookups hand out
 * pointers to the stored entries.
 */
#include "platform/core/TypeRegistry.h"

#include <stdexcept>

#include "platform/core/SceneObject.h"

namespace ember {

TypeRegistry::Tables& TypeRegistry::tables() {
  static Tables t;
  return t;
}

void TypeRegistry::Add(ComponentType type) {
  Tables& t = tables();
  // Both keys are copied first, since the move below leaves the entry's name unspecified.
  std::string name = type.name;
  std::type_index index = type.type;
  auto [it, inserted] = t.byName.insert_or_assign(name, std::move(type));
  // An unordered_map keeps its elements in place when it rehashes, so this pointer survives later
  // additions.
  t.byType[index] = &it->second;
}

const ComponentType* TypeRegistry::Find(const std::string& name) {
  auto& map = tables().byName;
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
  auto& map = tables().byType;
  auto it = map.find(type);
  return it == map.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::All() {
  std::vector<const ComponentType*> all;
  for (const auto& [name, type] : tables().byName) all.push_back(&type);
  std::sort(all.begin(), all.end(),
            [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });
  return all;
}

const ComponentType& TypeRegistry::Of(const Component& component) {
  if (const ComponentType* t = Find(std::type_index(typeid(component)))) return *t;
  throw std::logic_error(std::string("component type not registered: ") + typeid(component).name());
}

}
