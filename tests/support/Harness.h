#pragma once
// The test world: the same runtime as the program (engine, content, physics, input) with a
// fixed frame time, a temporary data directory and a capture of the log.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/Runtime.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

namespace ember::test {

class Harness {
 public:
  explicit Harness(app::RuntimeOptions options = {});
  ~Harness();

  app::Runtime& runtime() { return runtime_; }
  Engine& engine() { return runtime_.engine(); }
  Content& content() { return runtime_.content(); }
  const TempDir& dataDir() const { return dataDir_; }
  LogCapture& log() { return log_; }

  /// Runs `frames` frames of the fixed frame time.
  void Step(int frames = 1) { engine().Run(frames); }
  /// Runs frames until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds);
  /// Runs frames until `done` holds, for work finished by a worker thread (resource loads, HTTP):
  /// false when `realSeconds` of real time pass first (generous: a loaded machine running the
  /// sanitizer build in parallel can take seconds for what takes milliseconds alone).
  bool StepUntil(const std::function<bool()>& done, double realSeconds = 30);
  /// Builds the objects of a scene-format JSON text into the active scene.
  void BuildScene(const std::string& json, const std::string& label = "test scene");

  /// The object at `path` of the active scene, else of the persistent one (where the panels
  /// and windows live), active or not; null when neither has it.
  SceneObject* Find(std::string_view path);
  /// Presses the button at `path` as a pointer would, then runs `frames` frames; a failure says
  /// why the press could not be made (`ASSERT_TRUE(world.Press(...))`).
  ::testing::AssertionResult Press(const std::string& path, int frames = 1);
  /// Opens the panel `T` at `path` as the game does and runs frames until it has loaded and
  /// drawn once; null (the test failed) when it does not load.
  template <class T>
  T* OpenPanel(const std::string& path, UI_Layer layer = UI_Layer::Top) {
    T* panel = nullptr;
    UIManager::instance().ShowPanel<T>(path, layer, [&panel](T* p) { panel = p; });
    if (!StepUntil([&] { return panel != nullptr; })) {
      ADD_FAILURE() << "the panel " << path << " did not load";
      return nullptr;
    }
    Step();
    return panel;
  }

 private:
  float dt_;
  TempDir dataDir_;
  LogCapture log_;
  app::Runtime runtime_;
};

}
