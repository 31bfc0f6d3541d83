#pragma once
// The test world: the same runtime as the program (engine, content, physics, input) with a
// fixed frame time, a temporary data directory and a capture of the log.

#include <filesystem>
#include <functional>
#include <string>

#include "app/Runtime.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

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

 private:
  float dt_;
  TempDir dataDir_;
  LogCapture log_;
  app::Runtime runtime_;
};

}
