/*
 * Builds the task chain from a table, lays stored progress over it, and moves 当前 forward one entry
 * per paid claim. Start prepares the list and then registers for events; from then on a report or
 * re-check marks a task 完成, and the claim button pays it and shows the next. The handlers share
 * 任务列表 and 当前, and once 当前 reaches the list's length they change nothing.
 */
#include "meta/TaskManager.h"

#include <fmt/format.h>

#include <limits>

#include "meta/DateManager.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "ui/EventDispatcher.h"

using namespace ember;

EMBER_COMPONENT(TaskManager);

namespace {

[[maybe_unused]] const bool actionsRegistered = UiActions::Add("领取奖励", &TaskManager::领取奖励);

const char* const k未完成 = "未完成";
const char* const k完成 = "完成";

/// Gold never wraps past the largest int.
int AddGold(int gold, int amount) {
  // Compares with max - amount because gold + amount could itself overflow: for gold 2147483600
  // and amount 100 the limit is 2147483547, so the result is 2147483647.
  if (amount > 0 && gold > std::numeric_limits<int>::max() - amount) return std::numeric_limits<int>::max();
  return gold + amount;
}

/// A reward pays the attribute record's gold (the task list's own counter) and the profile's
/// gold that the player spends in the hub; both are saved at once.
void PayGold(int amount) {
  DateManager& dates = DateManager::instance();
  dates.pm().金币 = AddGold(dates.pm().金币, amount);
  dates.save();
  saveControl& profile = saveControl::instance();
  // The profile is loaded by the hero-selection screen; a claim made before it ran must not
  // save an empty profile over the stored one.
  if (!profile.initialized()) profile.InitializeData();
  // Must follow InitializeData, which replaces pm and would drop gold added earlier.
  profile.pm.金币 = AddGold(profile.pm.金币, amount);
  profile.save();
}

// For tasks that no condition can finish; a report sets their state, which a claim accepts on its
// own.
std::function<bool()> Never() {
  return [] { return false; };
}
// The level is read at each call, not when the chain is built, so later re-checks see the current
// one.
std::function<bool()> LevelAtLeast(int level) {
  return [level] { return DateManager::instance().pm().等级 >= level; };
}

}

void TaskManager::Start() {
  存储的任务列表 = DateManager::instance().LoadTask().value_or(std::vector<任务>{});
  任务列表.clear();
  初始化任务();
  显示第一条任务();
  EventDispatcher& events = EventDispatcher::GameWorldEventDispatcher;
  events.Regist(kReportEvent, Act<std::string>(this, &TaskManager::触发哪个方法));
  events.Regist(kRecheckEvent, Act<>(this, &TaskManager::是否亮起红点));
}

void TaskManager::初始化任务() {
  struct Row {
    const char* 名称;
    const char* 描述;
    const char* 类型;
    int 数量;
    bool shown;
    int level;  // 0: done only by a completion report
  };
  static constexpr Row kChain[] = {
      {"基础任务_1", "打开福利界面", "金币", 10, true, 0},
      {"基础任务_2", "打开一次背包界面", "经验", 10, false, 0},
      {"等级任务_1", "等级大于等于5级", "金币", 100, false, 5},
      {"基础任务_3", "打开一次功法界面", "金币", 120, false, 0},
      {"等级任务_10", "等级大于等于10级", "金币", 200, false, 10},
      {"等级任务_20", "等级大于等于20级", "道具", 400, false, 20},
      {"等级任务_30", "等级大于等于30级", "道具", 800, false, 30},
      {"等级任务_40", "等级大于等于40级", "道具", 1600, false, 40},
      {"等级任务_50", "等级大于等于50级", "道具", 3200, false, 50},
      {"等级任务_60", "等级大于等于60级", "道具", 6400, false, 60},
      {"等级任务_70", "等级大于等于70级", "道具", 10000, false, 70},
      {"等级任务_80", "等级大于等于80级", "道具", 20000, false, 80},
      {"等级任务_90", "等级大于等于90级", "道具", 40000, false, 90},
      {"等级任务_100", "等级大于等于100级", "道具", 80000, false, 100},
  };
  for (const Row& row : kChain) {
    任务 task;
    task.名称 = row.名称;
    task.描述 = row.描述;
    task.是否显示 = row.shown;
    task.是否满足条件 = k未完成;
    int amount = row.数量;
    // 类型 plays no part in the payment: the 经验 row 基础任务_2 also pays 10 gold.
    task.完成回调 = [amount] { PayGold(amount); };
    task.奖励 = {row.类型, row.数量};
    task.检查任务条件 = row.level > 0 ? LevelAtLeast(row.level) : Never();
    任务列表.push_back(std::move(task));
  }
}

void TaskManager::显示第一条任务() {
  bool shownFound = false;
  for (std::size_t i = 0; i < 任务列表.size(); ++i) {
    任务& task = 任务列表[i];
    // The outer scan goes on after the shown task is found, so later tasks reported early get
    // their stored 完成 back too. A task with no stored entry keeps the table's values, so without a
    // save the first row is shown.
    for (const 任务& stored : 存储的任务列表)
      if (stored.名称 == task.名称) {
        task.是否显示 = stored.是否显示;
        task.是否满足条件 = stored.是否满足条件;
        break;
      }
    if (task.是否显示) {
      // Set before 显示任务, whose text takes its description from the entry at 当前.
      当前 = static_cast<int>(i);
      if (任务面板) 任务面板->SetActive(true);
      SetDot(task.是否满足条件 != k未完成);
      显示任务(task);
      shownFound = true;
    } else if (!shownFound) {
      if (任务面板) 任务面板->SetActive(false);
    }
  }
  // The chain only moves forward, so a stored chain with no task shown has been claimed whole:
  // nothing is current, and the panel (with its claim button) stays hidden.
  if (!shownFound) 当前 = static_cast<int>(任务列表.size());
}

std::string TaskManager::任务文字(const 任务& task) const {
  return task.名称 + "(" + task.是否满足条件 + ")\n" + 任务列表[static_cast<std::size_t>(当前)].描述;
}

void TaskManager::显示任务(const 任务& 当前任务) {
  if (任务文本) 任务文本->SetText(任务文字(当前任务));
  if (奖励文本) 奖励文本->SetText(fmt::format("{0}", 当前任务.奖励.数量));
}

void TaskManager::SetDot(bool shown) {
  if (小红点) 小红点->SetActive(shown);
}

void TaskManager::触发哪个方法(std::string id) {
  if (chainClaimed()) {
    Log::Warning("task report \"" + id + "\" ignored: the whole task chain has been claimed");
    return;
  }
  任务* reported = nullptr;
  for (任务& task : 任务列表)
    if (task.名称 == id) {
      reported = &task;
      break;
    }
  if (!reported) {
    Log::Warning("task report \"" + id + "\" names no task of the chain; nothing changes");
    return;
  }
  // Read before the state is overwritten, so a repeated report does not announce the task again.
  bool newlyDone = reported->是否满足条件 != k完成;
  // A report for a task further down the chain is kept too; the claim that reaches it finds it 完成
  // and lights the dot at once.
  reported->是否满足条件 = k完成;
  任务& current = 任务列表[static_cast<std::size_t>(当前)];
  if (current.名称 == id) {
    if (任务文本) 任务文本->SetText(任务文字(current));
    SetDot(true);
  }
  DateManager::instance().saveTask(任务列表);
  if (newlyDone && 任务完成提示) 任务完成提示(*reported);
}

void TaskManager::是否亮起红点() {
  if (chainClaimed()) {
    Log::Warning("task re-check ignored: the whole task chain has been claimed");
    return;
  }
  任务& current = 任务列表[static_cast<std::size_t>(当前)];
  // A false result changes nothing, so a 完成 set by a report survives re-checks even where the
  // condition is Never.
  if (current.检查任务条件()) {
    SetDot(true);
    current.是否满足条件 = k完成;
    // The text says so too, as after a report: a lit dot beside "(未完成)" would contradict it.
    if (任务文本) 任务文本->SetText(任务文字(current));
  }
  DateManager::instance().saveTask(任务列表);
}

void TaskManager::领取奖励() {
  if (chainClaimed()) return;
  任务& current = 任务列表[static_cast<std::size_t>(当前)];
  // Either test is enough: a level reached since the last re-check can be claimed, and so can a
  // reported task whose condition is Never.
  if (current.检查任务条件() || current.是否满足条件 == k完成) {
    current.是否显示 = false;
    current.完成回调();
    ++当前;
    if (!chainClaimed()) {
      任务& next = 任务列表[static_cast<std::size_t>(当前)];
      next.是否显示 = true;
      if (next.检查任务条件() || next.是否满足条件 == k完成) {
        SetDot(true);
        next.是否满足条件 = k完成;
      } else {
        SetDot(false);
      }
      显示任务(next);
    } else if (任务面板) {
      任务面板->SetActive(false);
    }
  }
  DateManager::instance().saveTask(任务列表);
}

// The pointer leads into 任务列表, so rebuilding the list invalidates it. Before Start the list is
// empty and the result is null.
const TaskManager::任务* TaskManager::当前任务() const {
  if (当前 < 0 || chainClaimed()) return nullptr;
  return &任务列表[static_cast<std::size_t>(当前)];
}

bool TaskManager::红点显示() const {
  return 小红点 && 小红点->activeInHierarchy();
}

bool TaskManager::面板显示() const {
  return 任务面板 && 任务面板->activeInHierarchy();
}
