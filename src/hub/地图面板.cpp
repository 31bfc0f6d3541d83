#include "hub/地图面板.h"

#include "hub/characterSelect.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "ui/UIManager.h"
#include "ui/utlPath.h"

using namespace ember;

EMBER_COMPONENT(地图面板);

std::optional<FieldProblem> 地图面板::CheckPlaced() const {
  static constexpr std::string_view kButtons[] = {"关闭", "进入战斗"};
  return HasButtons(kButtons);
}

void 地图面板::Click(const std::string& 名称) {
  // On the hub's hero screen the panel is its map step: back goes to the heroes, and the way
  // into the arena fades out first.
  characterSelect* heroes = characterSelect::instance.get();
  if (名称 == "关闭") {
    if (heroes)
      heroes->返回人物();
    else
      关闭();
  } else if (名称 == "进入战斗") {
    // The chosen map is in the profile; it goes to the save file with the run.
    saveControl::instance().save();
    if (heroes) {
      heroes->加载场景();
      return;
    }
    std::string scene = 战斗场景;
    关闭();  // the interface canvas outlives the hub: the panel must not cover the arena
    Engine::Current().LoadScene(scene);
  }
}
