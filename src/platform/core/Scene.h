#pragma once
// A scene: an ordered set of root objects. The engine keeps the active scene (loaded by name
// from content), the persistent scene (objects kept across scene loads) and the template store.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace ember {

class Scene {
 public:
  enum class Kind { Active, Persistent, Templates };
  Scene(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  /// Objects of a live scene run their lifecycle; templates never do.
  bool live() const { return kind_ != Kind::Templates; }
  const ChildList& roots() const { return roots_; }

  /// Takes ownership of a detached object as a new root and runs its activation lifecycle.
  SceneObject& Adopt(std::unique_ptr<SceneObject> root);
  std::unique_ptr<SceneObject> Release(SceneObject& root);
  /// An object by name among the roots, or a "/"-separated path from a root.
  SceneObject* Find(std::string_view path, bool includeInactive = false) const;

 private:
  std::string name_;
  Kind kind_;
  ChildList roots_;
};

}
