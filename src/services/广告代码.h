#pragma once
// 广告代码 (ad code): a component kept for the scenes that carry it; its steps are empty and it
// has no behaviour.

#include "platform/core/SceneObject.h"

class 广告代码 : public ember::Component {};
