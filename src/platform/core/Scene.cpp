/*
 * Keeps a scene's root objects in order, takes them in, hands them out and finds them by name or
 * path. Adopt compares the root's active flag before and after the move to choose between
 * activation, deactivation and no lifecycle call. Release makes no lifecycle calls, so the
 * object's state carries over to whoever adopts it next.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Lifecycle.h"

namespace ember {

Scene::~Scene() {
  roots_.clear();
}

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> root) {
  SceneObject& ref = *root;
  bool was = ref.activeInHierarchy_;
  ref.parent_ = nullptr;
  ref.scene_ = this;
  roots_.push_back(std::move(root));
  // The whole subtree's flags are settled and the root is already listed before any lifecycle
  // call, so an Awake can look it up here.
  ref.RefreshActiveInHierarchy(live());
  if (!was && ref.activeInHierarchy_) Lifecycle::Activate(ref);
  if (was && !ref.activeInHierarchy_) Lifecycle::Deactivate(ref);
  return ref;
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  roots_.erase(it);
  out->scene_ = nullptr;
  return out;
}

SceneObject* Scene::Find(std::string_view path, bool includeInactive) const {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name != first) continue;
    if (slash == std::string_view::npos) {
      if (includeInactive || root->activeInHierarchy()) return root.get();
      continue;
    }
    // For "Player/Weapons/Axe" the root is "Player" and the rest is "Weapons/Axe"; after a miss,
    // later roots with the same name are still tried.
    Transform* t = root->transform().Find(path.substr(slash + 1));
    if (t && (includeInactive || t->object().activeInHierarchy())) return &t->object();
  }
  if (slash != std::string_view::npos) return nullptr;
  // A bare name may stand for an object anywhere in the tree, depth first.
  struct Walk {
    static SceneObject* In(const SceneObject& o, std::string_view name, bool inactive) {
      for (const auto& child : o.children()) {
        // Nothing below an inactive object can be active, so its whole subtree is skipped.
        if (!inactive && !child->activeInHierarchy()) continue;
        if (child->name == name) return child.get();
        if (SceneObject* hit = In(*child, name, inactive)) return hit;
      }
      return nullptr;
    }
  };
  for (const auto& root : roots_) {
    if (!includeInactive && !root->activeInHierarchy()) continue;
    if (SceneObject* hit = Walk::In(*root, path, includeInactive)) return hit;
  }
  return nullptr;
}

}
