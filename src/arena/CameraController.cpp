#include "arena/CameraController.h"

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"

using namespace ember;

EMBER_COMPONENT(CameraController);

void CameraController::Start() {
  if (auto* hero = FindObjectOfType<PlayerController>()) target_ = &hero->object();
}

void CameraController::LateUpdate() {
  // The target stays the hero while it is switched off, so the view rests where it died.
  SceneObject* target = target_.get();
  if (!target) return;
  glm::vec3 p = target->transform().position();
  transform().SetPosition({p.x, p.y, transform().position().z});
}
