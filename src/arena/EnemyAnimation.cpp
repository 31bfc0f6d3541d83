#include "arena/EnemyAnimation.h"

#include <glm/geometric.hpp>

#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

using namespace ember;

EMBER_COMPONENT(EnemyAnimation);

void EnemyAnimation::Start() {
  activeSize_ = maxSize;
  speedFactor_ = Random::Range(0.75f, 1.25f);
}

void EnemyAnimation::Update() {
  SceneObject* target = sprite.get();
  if (!target) return;
  Transform& t = target->transform();
  glm::vec3 from = t.localScale();
  glm::vec3 to(activeSize_);
  glm::vec3 d = to - from;
  float step = pulseSpeed() * Time::deltaTime;
  float distance = glm::length(d);
  glm::vec3 scale = distance <= step || distance == 0.0f ? to : from + d / distance * step;
  t.SetLocalScale(scale);
  if (scale.x == activeSize_) activeSize_ = activeSize_ == maxSize ? minSize : maxSize;
}
