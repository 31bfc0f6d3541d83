#pragma once
// The skills panel: every weapon with its icon and the upgrade of each of its levels.
// Read-only; opening it completes the task "基础任务_3".

#include <optional>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/TypeRegistry.h"
#include "ui/basePanel.h"

class Weapon;

class 功法 : public basePanel {
 public:
  /// The weapons shown, in order (their templates in the resource store).
  std::vector<ember::Ref<Weapon>> 武器;
  /// A row for one weapon (inactive in content): an "图标" image, "名字" and "说明" texts.
  ember::Ref<ember::SceneObject> 行模板;
  float 行高 = 260.0f;

  template <class V>
  void Reflect(V& v) {
    v("武器", 武器);
    v("行模板", 行模板, ember::Required);
    v("行高", 行高, ember::Above(0, 10000));
  }

  /// The row template has the cells each row fills, and the close button is there.
  std::optional<ember::FieldProblem> CheckPlaced() const;

  void Start() override;

 protected:
  void Click(const std::string& 名称) override;
};
