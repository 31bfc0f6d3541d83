/*
 * Start turns each weapon into one row of texts, has FillRows make the rows, then sets the icons
 * in a second pass, since FillRows is given only texts. CheckPlaced tests the template for the
 * same cell names that Start uses later. rows and shown grow together, and an empty reference is
 * skipped for both, so one index serves for a made row and its weapon.
 */
#include "hub/功法.h"

#include "hub/HubRows.h"
#include "hub/TaskReport.h"
#include "platform/content/Reflect.h"
#include "platform/ui/Image.h"
#include "weapons/Weapon.h"

using namespace ember;

EMBER_COMPONENT(功法);

namespace {
constexpr std::string_view kColumns[] = {"名字", "说明"};
constexpr std::string_view kIcon[] = {"图标"};
}

std::optional<FieldProblem> 功法::CheckPlaced() const {
  static constexpr std::string_view kButtons[] = {"关闭"};
  if (std::string missing = 行模板 ? MissingCell(*行模板, kColumns, kIcon) : ""; !missing.empty())
    return FieldProblem{"行模板", missing};
  return HasButtons(kButtons);
}

void 功法::Start() {
  std::vector<std::vector<std::string>> rows;
  std::vector<const Weapon*> shown;
  for (const Ref<Weapon>& weapon : 武器) {
    if (!weapon) continue;
    std::string levels;
    for (std::size_t i = 0; i < weapon->stats.size(); ++i) {
      const std::string& step = weapon->stats[i].upgradeText;
      if (step.empty()) continue;
      if (!levels.empty()) levels += "　";
      levels += std::to_string(i + 1) + "级 " + step;
    }
    rows.push_back({weapon->object().name, levels});
    shown.push_back(weapon.get());
  }
  std::vector<SceneObject*> made = FillRows(行模板.get(), 行高, rows, kColumns);
  for (std::size_t i = 0; i < made.size(); ++i)
    if (Transform* icon = made[i]->transform().Find(kIcon[0]))
      if (auto* image = icon->object().GetComponent<Image>()) image->sprite = shown[i]->icon;
  ReportTaskDone("基础任务_3");
}

void 功法::Click(const std::string& 名称) {
  if (名称 == "关闭") 关闭();
}
