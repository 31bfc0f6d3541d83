#pragma once
// Keeps its object's animation running while the run is frozen (level-up panel, pause).

#include "platform/core/SceneObject.h"

class 升级依然播放动画 : public ember::Component {
 public:
  void Start() override;
};
