#pragma once
// The chat room's panel: shown as it is, with no widgets of its own to route.

#include "ui/basePanel.h"

class ChatManager : public basePanel {
 public:
  void Awake() override {}
};
