#pragma once
// The map panel: the map buttons (allButtion) and the way into the arena on the chosen map.

#include "ui/basePanel.h"

class 地图面板 : public basePanel {
 public:
  /// The arena's scene.
  std::string 战斗场景 = "Main";

  template <class V>
  void Reflect(V& v) {
    v("战斗场景", 战斗场景);
  }
  /// The buttons its Click acts on are there.
  std::optional<ember::FieldProblem> CheckPlaced() const;

 protected:
  void Click(const std::string& 名称) override;
};
