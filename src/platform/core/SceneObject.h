#pragma once
// Scene objects and their components: the hierarchy the whole game is made of.
//
// Ownership: a scene owns its root objects; an object owns its children and its components.
// Everything else holds Ref<T> handles. The lifecycle calls (Awake ... OnDestroy) are made by
// the engine; game code overrides them and never calls them itself.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Recycler.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ember {

class Collider2D;
class Component;
class Engine;
class Scene;
class SceneObject;

/// The lists an object keeps of its components and children; their memory is recycled.
using ComponentList = std::vector<std::unique_ptr<Component>, RecyclingAllocator<std::unique_ptr<Component>>>;
using ChildList = std::vector<std::unique_ptr<SceneObject>, RecyclingAllocator<std::unique_ptr<SceneObject>>>;

/// Base of every component. `enabled` components of active objects receive the per-frame calls.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  /// Enabling an active object's component calls OnEnable (and Start before its next frame).
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Lifecycle, in the order the engine calls it.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
  virtual void OnCollisionExit2D(Collider2D& /*other*/) {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;  // between OnEnable and OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  int updateSlot_ = -1;
  int lateUpdateSlot_ = -1;
};

class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "GameObject");
  ~SceneObject() override;

  /// Makes an active object at the root of the active scene (or under `parent`).
  static SceneObject& Create(std::string name, Transform* parent = nullptr);

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating calls Awake/OnEnable on the subtree's components; deactivating calls OnDisable,
  /// stops their routines and takes their bodies out of physics.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  SceneObject* parent() const { return parent_; }
  const ChildList& children() const { return children_; }
  /// The scene this object's root belongs to (null while detached or being built).
  Scene* scene() const;
  /// True once Destroy has been requested for this object or an ancestor.
  bool destroyRequested() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
  }
  /// Attaches an already made component (the content loader and Instantiate use this).
  Component& AttachComponent(std::unique_ptr<Component> component);
  /// Room for `count` components, so that attaching a known number grows the list once.
  void ReserveComponents(std::size_t count) { components_.reserve(count); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or a descendant, depth first (active ones only unless asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene()) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  const ComponentList& components() const { return components_; }

  /// Takes ownership of a detached object as a child (at `index`, or last) and runs the
  /// activation lifecycle that its new place calls for.
  void AdoptChild(std::unique_ptr<SceneObject> child, int index = -1);

  /// "/"-separated path from the root, e.g. "Player/Weapons/Axe".
  std::string Path() const;

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Lifecycle;

  void RefreshActiveInHierarchy(bool parentActive);
  std::unique_ptr<SceneObject> ReleaseFromParent();

  Transform transform_{*this};
  bool active_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  ChildList children_;
  ComponentList components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}

}
