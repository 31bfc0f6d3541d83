#include "app/Runtime.h"

#include "meta/saveControl.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "progression/MusicPlayer.h"

namespace app {

Runtime::Runtime(const RuntimeOptions& options) {
  engine_ = std::make_unique<ember::Engine>(ember::EngineOptions{.fixedDeltaTime = options.fixedDeltaTime});
  ember::Random::InitState(options.seed);
  content_ = std::make_unique<ember::Content>(options.content);
  engine_->SetSceneSource(content_.get());
  input_ = std::make_unique<ember::InputSystem>();
  physics_ = std::make_unique<ember::PhysicsWorld>();
  engine_->AddSystem(input_.get());
  engine_->AddSystem(physics_.get());
}

Runtime::~Runtime() {
  // Objects go before the systems they use.
  engine_.reset();
  physics_.reset();
  input_.reset();
  content_.reset();
}

void Runtime::StartScene(const std::string& scene) {
  // Every screen of the game reads the profile; it is loaded (or made) before the first one.
  if (scene == "Main" || scene == "Hub" || scene == "Title") saveControl::instance().InitializeData();
  MusicPlayer::instance();  // plays each scene's music from the first frame on
  engine_->LoadSceneNow(scene);
}

}
