/*
 * Start writes the profile out as text: one row per hero through FillRows, then one summary of
 * points and gold. The texts are built once, so they do not follow later changes to the profile.
 * CheckPlaced looks for the cells named in kColumns, the same list Start hands to FillRows.
 */
#include "hub/背包.h"

#include "hub/HubRows.h"
#include "hub/TaskReport.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/ui/Text.h"

using namespace ember;

EMBER_COMPONENT(背包);

namespace {
constexpr std::string_view kColumns[] = {"名字", "状态", "数值"};
}

std::optional<FieldProblem> 背包::CheckPlaced() const {
  static constexpr std::string_view kButtons[] = {"关闭"};
  if (std::string missing = 行模板 ? MissingCell(*行模板, kColumns) : ""; !missing.empty())
    return FieldProblem{"行模板", missing};
  return HasButtons(kButtons);
}

void 背包::Start() {
  const myPlayerModel& profile = saveControl::instance().pm;
  std::vector<std::vector<std::string>> rows;
  // The three texts of a row must keep the order of kColumns: 名字, 状态, 数值.
  for (const PlayerInfo& hero : profile.playerInfos)
    rows.push_back({hero.名字, hero.是否锁定 ? "未解锁" : "已解锁",
                    "生命 " + std::to_string(hero.血量) + "   攻击 " + std::to_string(hero.攻击力)});
  FillRows(行模板.get(), 行高, rows, kColumns);
  if (属性文本)
    属性文本->text = "属性点　攻击力 " + std::to_string(profile.攻击力) + "　血量 " + std::to_string(profile.血量) +
                 "　移动速度 " + std::to_string(profile.移动速度) + "\n金币 " + std::to_string(profile.金币);
  ReportTaskDone("基础任务_2");
}

void 背包::Click(const std::string& 名称) {
  if (名称 == "关闭") 关闭();
}
