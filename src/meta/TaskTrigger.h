#pragma once
// Asks the task list to re-check its current task (event 1) when it starts: placed on a
// screen whose opening may have fulfilled a task's condition.

#include "platform/core/SceneObject.h"

class TaskTrigger : public ember::Component {
 public:
  void Start() override;
};
