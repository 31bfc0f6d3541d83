#pragma once
// The bag panel: the heroes of the profile (unlocked or not, health and attack) and the
// attribute points bought in the arena. Read-only; opening it completes the task "基础任务_2".

#include <optional>

#include "platform/content/Limits.h"
#include "platform/core/TypeRegistry.h"
#include "ui/basePanel.h"

namespace ember {
class Text;
}

class 背包 : public basePanel {
 public:
  /// A row for one hero (inactive in content), copied once per hero under its own parent.
  /// Its children "名字", "状态" and "数值" carry the Texts of the row's columns.
  ember::Ref<ember::SceneObject> 行模板;
  /// Shows the attribute points bought and the gold.
  ember::Ref<ember::Text> 属性文本;
  /// Canvas units from one row to the next, downwards.
  float 行高 = 150.0f;

  template <class V>
  void Reflect(V& v) {
    v("行模板", 行模板, ember::Required);
    v("属性文本", 属性文本, ember::Required);
    v("行高", 行高, ember::Above(0, 10000));
  }

  /// The row template has the cells each row fills, and the close button is there.
  std::optional<ember::FieldProblem> CheckPlaced() const;

  void Start() override;

 protected:
  void Click(const std::string& 名称) override;
};
