#include "ui/scenceConrtoller.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "ui/monoController.h"

namespace {

// The engine reads an unknown scene only at the end of the frame (or on its worker), where a
// failure could not reach the caller: names are checked here.
bool SceneExists(const std::string& name) {
  ember::SceneSource* source = ember::Engine::Current().sceneSource();
  if (source && source->Exists(name)) return true;
  ember::Log::Error("no scene named \"" + name + "\" to load");
  return false;
}

ember::Routine AsyLoadScenceCo(std::string 场景, std::function<void()> 事件) {
  co_await ember::Engine::Current().LoadSceneAsync(场景);
  事件();
}

}

void scenceConrtoller::loadScence(const std::string& 场景, std::function<void()> 事件) {
  if (!SceneExists(场景)) return;
  ember::Engine::Current().LoadScene(场景);
  if (事件) 事件();
}

void scenceConrtoller::asyLoadScence(const std::string& 场景, std::function<void()> 事件) {
  if (!SceneExists(场景)) return;
  monoController::instance().开启携程(AsyLoadScenceCo(场景, std::move(事件)));
}
