/*
 * Walks an enemy along its direction until it is near enough to the reference object, then halts
 * it and passes from walking to shooting through the two flags. The body and animator are
 * optional.
 */
#include "arena/enemy.h"

#include <glm/geometric.hpp>
#include <string>

#include "meta/DateManager.h"
#include "platform/content/Reflect.h"
#include "platform/physics/Physics.h"
#include "platform/render/Animation.h"

using namespace ember;

EMBER_COMPONENT(enemy);

namespace {
const std::string kAnimation = "Animation";
}

void enemy::Awake() {
  em = EnemyModel{};
}

void enemy::Start() {
  anim_ = GetComponent<Animator>();
  rb_ = GetComponent<Rigidbody2D>();
}

void enemy::Update() {
  if (!开始) return;
  glm::vec3 target{0.0f};
  if (SceneObject* reference = DateManager::instance().pmObject.get()) target = reference->transform().position();
  glm::vec3 here = transform().position();
  distance_ = glm::length(glm::vec2(target.x - here.x, target.y - here.y));
  Rigidbody2D* body = rb_.get();
  Animator* anim = anim_.get();
  // Being exactly at the stop distance counts as arrived: with 5, it walks at 5.1 and halts at 5.
  if (stopDistance_ < distance_) {
    glm::vec2 d(direction_.x, direction_.y);
    float length = glm::length(glm::vec3(direction_));
    d = length > 1e-5f ? d / length : glm::vec2(0.0f);
    if (body) body->SetVelocity(d * speed_);
    if (anim) anim->SetInteger(kAnimation, 3);
  } else {
    if (body) body->SetVelocity({0.0f, 0.0f});
    if (anim) anim->SetInteger(kAnimation, 0);
    // Later updates return at once until this is set again, and distance_ keeps its last value.
    开始 = false;
    开始射击 = true;
  }
}
