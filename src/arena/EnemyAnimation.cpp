/*
 * Moves a sprite's scale back and forth between two sizes, at a pace drawn once per enemy.
 */
#include "arena/EnemyAnimation.h"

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
  glm::vec3 scale = MoveTowards(t.localScale(), glm::vec3(activeSize_), pulseSpeed() * Time::deltaTime);
  t.SetLocalScale(scale);
  // The exact comparison relies on MoveTowards ending on the target value itself; only then does
  // the direction turn.
  if (scale.x == activeSize_) activeSize_ = activeSize_ == maxSize ? minSize : maxSize;
}
