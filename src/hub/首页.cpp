#include "hub/首页.h"

#include "meta/DateManager.h"
#include "hub/主页.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "ui/UIManager.h"
#include "ui/resourceController.h"
#include "ui/utlPath.h"

using namespace ember;

EMBER_COMPONENT(首页);

namespace {
// What the start loads by path when a saved day is found: the offline reward's panel and the sword.
[[maybe_unused]] const bool templatesNeeded =
    Content::AddNeededFile("resources/" + utlPath::离线父物体 + ".json", "首页's start") &&
    Content::AddNeededFile("resources/" + utlPath::剑 + ".json", "首页's start");
}

std::optional<FieldProblem> 首页::CheckPlaced() const {
  static constexpr std::string_view kButtons[] = {"开始"};
  return HasButtons(kButtons);
}

void 首页::Click(const std::string& 名称) {
  if (名称 != "开始") return;
  DateManager::instance().Init();
  UIManager& ui = UIManager::instance();
  ui.DestroyPanel(utlPath::首页);
  // Placed by the scene rather than by the panel manager: it steps aside for what comes next.
  object().SetActive(false);
  if (DateManager::instance().是否存在) {
    if (SceneObject* offline = resourceController::instance().LoadResourcesCache<SceneObject>(utlPath::离线父物体))
      ui.AddPanel(UI_Layer::Modal, Instantiate(*offline));
    resourceController::instance().LoadAsync<SceneObject>(utlPath::剑, [self = Ref<首页>(this)](SceneObject*) {
      if (self) self->面板生成();
    });
  } else {
    ui.ShowPanel<主页>(utlPath::主页, UI_Layer::Modal);
  }
}
