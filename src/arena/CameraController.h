#pragma once
// Keeps the camera centred on the hero, late in the frame, at its own depth.

#include "platform/core/SceneObject.h"

class CameraController : public ember::Component {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  ember::Ref<ember::SceneObject> target_;
};
