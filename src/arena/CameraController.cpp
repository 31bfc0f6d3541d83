#include "arena/CameraController.h"

#include <algorithm>
#include <cmath>

#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "progression/GameSettings.h"

using namespace ember;

EMBER_COMPONENT(CameraController);

void CameraController::Awake() {
  instance = this;
}

void CameraController::Start() {
  if (auto* hero = FindObjectOfType<PlayerController>()) target_ = &hero->object();
}

void CameraController::Shake() {
  if (GameSettings::Current().shakeOn()) shake_ = 1.0f;
}

void CameraController::LateUpdate() {
  // The target stays the hero while it is switched off, so the view rests where it died.
  if (SceneObject* target = target_.get()) {
    glm::vec3 p = target->transform().position();
    transform().SetPosition({p.x, p.y, transform().position().z});
  }
  Camera* camera = GetComponent<Camera>();
  if (!camera) return;
  if (shake_ > 0.0f && !GameSettings::Current().shakeOn()) shake_ = 0.0f;  // turned off meanwhile
  if (shake_ <= 0.0f) {
    camera->drawOffset = {0.0f, 0.0f};
    return;
  }
  // Unscaled time: a level-up that freezes the run right after a hit does not freeze the view
  // off centre. The direction turns fast and unevenly without using the run's random numbers;
  // the distance falls with the square of what is left, so a shake ends softly.
  const float t = static_cast<float>(Time::unscaledTime);
  const float amount = shakeStrength * shake_ * shake_;
  const float angle = t * 71.0f + 3.0f * std::sin(t * 13.0f);
  camera->drawOffset = {amount * std::cos(angle), amount * std::sin(angle)};
  shake_ = std::max(0.0f, shake_ - Time::unscaledDeltaTime / std::max(shakeSeconds, 0.01f));
}
