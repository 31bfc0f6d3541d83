#pragma once
// The hub's task list: a fixed chain of fourteen tasks, one shown at a time with its state, a
// red dot when it is done, and a claim button that pays the reward and moves on. Progress is
// stored under "task" in the save file after every report, re-check and claim. Completion
// reports (event 2, the task's 名称) and re-checks (event 1) arrive on the game's event bus.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace ember {
class Text;
}

class TaskManager : public ember::Component {
 public:
  struct 奖励 {
    /// "金币", "经验" or "道具"; stored with the task, read by nothing.
    std::string 类型;
    int 数量 = 0;
  };

  struct 任务 {
    /// The task's id, unique in the chain; reports and stored progress match it.
    std::string 名称;
    std::string 描述;
    /// True for the current task of the chain.
    bool 是否显示 = false;
    /// "未完成" or "完成".
    std::string 是否满足条件 = "未完成";
    /// Pays the reward.
    std::function<void()> 完成回调;
    struct 奖励 奖励;
    /// True when the task's condition holds now.
    std::function<bool()> 检查任务条件;
  };

  /// Event ids on EventDispatcher::GameWorldEventDispatcher.
  static constexpr int kRecheckEvent = 1;  ///< no argument: re-check the current task
  static constexpr int kReportEvent = 2;   ///< std::string: the 名称 of a completed task

  /// Called when a report turns a task from "未完成" to "完成" (the hub shows a toast
  /// "任务完成：" + its 描述). Set by whoever shows it; empty by default.
  static inline std::function<void(const 任务&)> 任务完成提示;

  ember::Ref<ember::SceneObject> 任务面板;
  ember::Ref<ember::SceneObject> 小红点;
  ember::Ref<ember::Text> 任务文本;
  ember::Ref<ember::Text> 奖励文本;

  /// The chain of the table, built afresh at every start.
  std::vector<任务> 任务列表;
  /// The progress loaded from the save file (empty when there was none or it was unreadable).
  std::vector<任务> 存储的任务列表;
  /// Index of the current task; the list's length once the whole chain is claimed.
  int 当前 = 0;

  template <class V>
  void Reflect(V& v) {
    v("任务面板", 任务面板);
    v("小红点", 小红点);
    v("任务文本", 任务文本);
    v("奖励文本", 奖励文本);
  }

  void Start() override;

  /// Appends the fourteen tasks of the chain, in order, to 任务列表.
  void 初始化任务();
  /// Completion report for the task named `id` (listener of event 2).
  void 触发哪个方法(std::string id);
  /// Re-check of the current task's condition (listener of event 1).
  void 是否亮起红点();
  /// The claim button: pays the current task's reward when it is done, shows the next one.
  void 领取奖励();

  /// For the run report: the current task, or null once the whole chain is claimed.
  const 任务* 当前任务() const;
  bool 红点显示() const;
  bool 面板显示() const;

 private:
  void 显示第一条任务();
  void 显示任务(const 任务& 当前任务);
  /// 任务文本 for `task`: its name and state, then the current entry's description.
  std::string 任务文字(const 任务& task) const;
  void SetDot(bool shown);
  bool chainClaimed() const { return 当前 >= static_cast<int>(任务列表.size()); }
};
