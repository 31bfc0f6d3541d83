#pragma once
// Component singleton base. instance() returns the stored component; when there is none, or
// its object has been destroyed, it makes a new empty object named after T, keeps it across
// scene loads, attaches a new T and stores it. A T placed in a scene by content is never
// adopted: the first read still makes the hidden one.

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

template <class T>
class singletonMono : public ember::Component {
 public:
  static T& instance() {
    if (T* existing = _instance.get()) return *existing;
    const ember::ComponentType* type = ember::TypeRegistry::Find(std::type_index(typeid(T)));
    ember::SceneObject& holder = ember::SceneObject::Create(type ? type->name : typeid(T).name());
    ember::KeepAcrossScenes(holder);
    T& made = holder.AddComponent<T>();
    _instance = &made;
    return made;
  }
  /// True when the hidden instance exists now (reading instance() would not make one).
  static bool exists() { return static_cast<bool>(_instance); }

 private:
  static inline ember::Ref<T> _instance;
};
