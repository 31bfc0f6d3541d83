#pragma once
// Reports a particle that touched its object: a hook for particle effects with collisions.

#include "platform/core/SceneObject.h"

class 粒子碰撞 : public ember::Component {
 public:
  void OnParticleTriggered(ember::SceneObject& particle);
};
