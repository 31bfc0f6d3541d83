#pragma once
// The main page: asks a new player for their name in a window that cannot be dismissed. The
// name is kept under "playerName" in the save file and shown in the hub; the attribute record
// is stored with it, so the next visit is a returning player's.

#include "ui/basePanel.h"

class 主页 : public basePanel {
 public:
  void Start() override;

  /// The save-file key of the player's name.
  static constexpr const char* kNameKey = "playerName";
  /// The stored name; empty when none was given yet or it cannot be read.
  static std::string StoredName();

 private:
  void NameGiven(const std::string& name);
};
