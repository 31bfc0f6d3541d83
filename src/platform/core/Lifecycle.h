#pragma once
// Private to the core: the lifecycle calls on a subtree. Both walks are driven by the
// components' own flags, so calling them again on the same state does nothing.

namespace ember {

class Component;
class SceneObject;

class Lifecycle {
 public:
  /// Awake (once) and OnEnable for every enabled component of the subtree that is active in
  /// the hierarchy.
  static void Activate(SceneObject& object);
  /// OnDisable for every component of the subtree whose OnEnable has run; stops their routines.
  static void Deactivate(SceneObject& object);
  /// OnDestroy for every awoken component of the subtree.
  static void Destroying(SceneObject& object);

  static void Enable(Component& component);
  static void Disable(Component& component);
};

}
