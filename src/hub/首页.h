#pragma once
// The home panel: its start button "开始" sends a returning player to the offline reward and a
// new one to the main page, where they give their name.

#include "ui/basePanel.h"

class 首页 : public basePanel {
 public:
  /// The buttons its Click acts on are there.
  std::optional<ember::FieldProblem> CheckPlaced() const;

 protected:
  void Click(const std::string& 名称) override;
};
