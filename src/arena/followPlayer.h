#pragma once
// Keeps its object at a fixed offset from the object named "Player", late in the frame.

#include <glm/vec3.hpp>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class followPlayer : public ember::Component {
 public:
  ember::Ref<ember::SceneObject> target;
  glm::vec3 offset{0.0f};

  void Start() override;
  void LateUpdate() override;

  template <class V>
  void Reflect(V& v) {
    v("offset", offset, ember::Between(-1e4, 1e4));
  }
};
