/*
 * Turns a click on the start button into a delayed scene change: Start hooks the click, the click
 * starts a routine, and the routine begins the fade, waits, then requests the scene. QuitGame is
 * registered under its name with UiActions instead of being hooked in Start.
 */
#include "hub/MainMenu.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animation.h"
#include "platform/ui/Button.h"

using namespace ember;

EMBER_COMPONENT(MainMenu);

namespace {
// The initializer runs for its side effect, the registration; nothing reads the variable
// afterwards.
[[maybe_unused]] const bool actionsRegistered = UiActions::Add("QuitGame", &MainMenu::QuitGame);
}

std::optional<FieldProblem> MainMenu::CheckFields() const {
  const Content* content = Content::Current();
  // With no current content there is nothing to check the name against, so it passes.
  if (content && !content->Exists(firstLevelName))
    return FieldProblem{"firstLevelName",
                        "expected the name of a scene (scenes/<name>.json), got \"" + firstLevelName + "\""};
  return std::nullopt;
}

void MainMenu::Start() {
  if (button) button->onClick.AddListener([this] { 加载场景(); }, this);
}

void MainMenu::Quit() {
  Application::Quit();
  Log::Info("I'm Quitting");
}

void MainMenu::加载场景() {
  StartRoutine(*this, 加载场景Co());
}

Routine MainMenu::加载场景Co() {
  if (开始按钮) 开始按钮->object().SetActive(false);
  if (image) image->SetActive(true);
  if (animator) {
    animator->SetBool("fadein", true);
    animator->SetBool("fadeout", false);
  }
  // Gives the fade one second before the load is requested.
  co_await WaitForSeconds{1.0};
  Engine::Current().LoadSceneAsync(firstLevelName);
}
