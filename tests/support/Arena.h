#pragma once
// A run in the real arena scene, started as the hub would start it, for the game's tests.

#include <functional>

#include "meta/saveControl.h"
#include "support/Harness.h"

namespace ember::test {

class Arena : public Harness {
 public:
  /// Stores the default profile changed by `edit`, loads "Main" and runs its first frame.
  explicit Arena(const std::function<void(myPlayerModel&)>& edit = {}, app::RuntimeOptions options = {})
      : Harness(std::move(options)) {
    saveControl::instance().pm = saveControl::DefaultProfile();
    if (edit) edit(saveControl::instance().pm);
    saveControl::instance().save();
    runtime().StartScene("Main");
    Step();
  }
  /// Switches the enemy spawner off, for tests of the run that no enemy should disturb.
  void StopEnemies() {
    if (SceneObject* spawner = engine().activeScene().Find("EnemySpawner", true)) spawner->SetActive(false);
  }
  /// The object at `path` of the active scene, active or not (fails the test when missing).
  SceneObject& Object(std::string_view path) {
    SceneObject* o = engine().activeScene().Find(path, true);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
};

}
