#pragma once
// Everything a run of the game stands on, made in the right order: the engine, the content
// folder, physics and input. The program and the tests build the same thing.

#include <filesystem>
#include <memory>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"

namespace ember {
class PhysicsWorld;
class InputSystem;
}

namespace app {

struct RuntimeOptions {
  std::filesystem::path content = ember::Content::DefaultRoot();
  /// Fixed frame time; 0 uses the real time between frames.
  float fixedDeltaTime = 1.0f / 60.0f;
  unsigned long long seed = 1;
};

class Runtime {
 public:
  /// Throws ContentError when the content's settings are malformed.
  explicit Runtime(const RuntimeOptions& options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  ember::Engine& engine() { return *engine_; }
  ember::Content& content() { return *content_; }
  ember::PhysicsWorld& physics() { return *physics_; }
  ember::InputSystem& input() { return *input_; }

  /// Loads `scene` now. Starting in the arena first loads or creates the profile, as the hub
  /// does before a run. Throws ContentError for bad content.
  void StartScene(const std::string& scene);

 private:
  std::unique_ptr<ember::Engine> engine_;
  std::unique_ptr<ember::Content> content_;
  std::unique_ptr<ember::PhysicsWorld> physics_;
  std::unique_ptr<ember::InputSystem> input_;
};

}
