/*
 * Carries components and object subtrees through their lifecycle calls as they are attached,
 * switched, moved or destroyed. SetActive and AdoptChild first refresh activeInHierarchy_ over the
 * subtree, then call Lifecycle only if the object's own effective state changed. Lifecycle makes
 * the calls and tells the Engine, when one exists, which components to queue for Start, register
 * for updates or drop. The flags awoken_, onEnableCalled_ and destroyed_ keep calls from repeating
 * when game code re-enters these methods.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Scene.h"

namespace ember {

// ---- Component

Transform& Component::transform() const {
  return owner_->transform();
}
const std::string& Component::name() const {
  return owner_->name;
}
const std::string& Component::tag() const {
  return owner_->tag;
}
bool Component::CompareTag(std::string_view t) const {
  return owner_->tag == t;
}
bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || !owner_->activeInHierarchy()) return;
  if (enabled)
    Lifecycle::Enable(*this);
  else
    Lifecycle::Disable(*this);
}

// ---- Lifecycle

void Lifecycle::Enable(Component& c) {
  if (c.onEnableCalled_ || !c.enabled_ || c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have deactivated the object or disabled this component. OnEnable then waits for a
    // later Enable, while awoken_ stays set so Awake is not repeated.
    if (!c.owner_->activeInHierarchy() || !c.enabled_) return;
  }
  // Set before the call so that an OnEnable which disables its own component still gets OnDisable;
  // the check after it then sees the cleared flag and registers nothing.
  c.onEnableCalled_ = true;
  c.OnEnable();
  if (!c.onEnableCalled_ || !Engine::Exists()) return;
  if (c.started_)
    Engine::Current().RegisterUpdates(c);
  else
    Engine::Current().QueueStart(c);
}

void Lifecycle::Disable(Component& c) {
  if (!c.onEnableCalled_) return;
  // Cleared first, so a nested Disable from inside OnDisable returns at once.
  c.onEnableCalled_ = false;
  if (Engine::Exists()) Engine::Current().UnregisterUpdates(c);
  c.OnDisable();
}

void Lifecycle::Activate(SceneObject& object) {
  if (!object.activeInHierarchy_) return;
  // Index loops: a lifecycle call may add components or children.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    // Awake runs here even for a disabled component, as long as its object is active; Enable then
    // turns the disabled one away before OnEnable.
    if (!c.awoken_ && !c.destroyed_) {
      c.awoken_ = true;
      c.Awake();
      if (!object.activeInHierarchy_) return;
    }
    Enable(c);
    if (!object.activeInHierarchy_) return;
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) Activate(*object.children_[i]);
}

void Lifecycle::Deactivate(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.onEnableCalled_) {
      Disable(c);
      // Routines are stopped here and not in Disable, which SetEnabled(false) also uses.
      if (Engine::Exists()) Engine::Current().StopRoutinesOf(c);
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) Deactivate(*object.children_[i]);
}

void Lifecycle::Destroying(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    // Marked before OnDestroy so that re-entry skips this component and Enable refuses it from now
    // on. A component that never woke, such as one on a template, gets no OnDestroy.
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) Destroying(*object.children_[i]);
}

// ---- SceneObject

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
  // Children first, then components, so that no component outlives the object it points at.
  children_.clear();
  components_.clear();
}

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
  auto object = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *object;
  if (parent)
    parent->object().AdoptChild(std::move(object));
  else
    Engine::Current().activeScene().Adopt(std::move(object));
  return ref;
}

Scene* SceneObject::scene() const {
  const SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

bool SceneObject::destroyRequested() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->destroyRequested_) return true;
  return false;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  Scene* s = scene();
  // A root has no parent to ask, so a live scene counts as an active parent; a detached root or
  // one in the template store stays inactive. Under an inactive parent, only active_ changes and
  // no lifecycle call follows.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (s && s->live());
  bool was = activeInHierarchy_;
  RefreshActiveInHierarchy(parentActive);
  if (!was && activeInHierarchy_)
    Lifecycle::Activate(*this);
  else if (was && !activeInHierarchy_)
    Lifecycle::Deactivate(*this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = active_ && parentActive;
  for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.owner_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_) {
    ref.awoken_ = true;
    ref.Awake();
    if (activeInHierarchy_) Lifecycle::Enable(ref);
  }
  return ref;
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child, int index) {
  SceneObject& ref = *child;
  bool was = ref.activeInHierarchy_;
  ref.parent_ = this;
  ref.scene_ = nullptr;
  // With three children, index 3 inserts at the end, while -1 or 4 appends.
  if (index < 0 || index > static_cast<int>(children_.size()))
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  ref.RefreshActiveInHierarchy(activeInHierarchy_);
  if (!was && ref.activeInHierarchy_) Lifecycle::Activate(ref);
  if (was && !ref.activeInHierarchy_) Lifecycle::Deactivate(ref);
}

std::unique_ptr<SceneObject> SceneObject::ReleaseFromParent() {
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    // The pointer leaves the list before its slot is erased; otherwise the erase would destroy the
    // object this method is running on.
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
  }
  if (scene_) return scene_->Release(*this);
  return nullptr;
}

std::string SceneObject::Path() const {
  std::string path = name;
  // Built from the leaf upwards: "Axe", then "Weapons/Axe", then "Player/Weapons/Axe".
  for (const SceneObject* o = parent_; o; o = o->parent_) path = o->name + "/" + path;
  return path;
}

}
