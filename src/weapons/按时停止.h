#pragma once
// Ends what its object shows: 立刻停止 switches the object off. A beam's timeline calls it when
// the beam's visible time is over.

#include "platform/core/SceneObject.h"

class 按时停止 : public ember::Component {
 public:
  void 立刻停止();
};
