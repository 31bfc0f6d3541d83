#pragma once
// The hub's own screen behind the panels: the player's name and gold at the top, and the
// bottom bar's buttons: the shop, the welfare panel, the bag, the skills, the chat room and quit.

#include "ui/basePanel.h"

namespace ember {
class Text;
}

class 大厅 : public basePanel {
 public:
  ember::Ref<ember::Text> 名字文本;
  ember::Ref<ember::Text> 金币文本;

  template <class V>
  void Reflect(V& v) {
    v("名字文本", 名字文本);
    v("金币文本", 金币文本);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  /// Reads the stored name again (after the name prompt).
  void Refresh();
  /// The buttons its Click acts on are there.
  std::optional<ember::FieldProblem> CheckPlaced() const;

 protected:
  void Click(const std::string& 名称) override;

 private:
  /// The settings panel, made on its first opening and kept (closing only hides it).
  void OpenSettings();

  int shownGold_ = -1;
  ember::Ref<ember::SceneObject> settings_;
};
