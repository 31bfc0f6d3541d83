/*
 * Flies one pooled bullet from launch to return. OnEnable refills its life, Launch sets its
 * course, and either Update or a touch of the hero ends the flight through GoBack. Because the
 * object is used again, whatever a flight changes has to be reset on the way in or out.
 */
#include "arena/EnemyBullet.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "pool/对象池.h"
#include "pool/新对象池.h"
#include "weapons/DamageNumberController.h"

using namespace ember;

EMBER_COMPONENT(EnemyBullet);

namespace {
const std::string kSparkFolder = "bullet";
const std::string kSparkName = "子弹火花";
}

void EnemyBullet::OnEnable() {
  life_ = lifeTime;
}

void EnemyBullet::Launch(glm::vec2 direction) {
  float length = glm::length(direction);
  // Scaled to length 1 first, so only the direction counts: (3, 4) at speed 6 gives (3.6, 4.8). A
  // length near zero would make the division blow up, so such a bullet stands still until its life
  // ends.
  velocity_ = length > 1e-5f ? direction / length * speed : glm::vec2(0.0f);
  if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) body->SetVelocity(velocity_);
  // The art points up: turn it along the flight.
  if (length > 1e-5f)
    transform().SetRotation(EulerDegrees({0.0f, 0.0f, glm::degrees(std::atan2(-direction.x, direction.y))}));
}

void EnemyBullet::Update() {
  life_ -= Time::deltaTime;
  if (life_ <= 0.0f) GoBack();
}

void EnemyBullet::OnTriggerEnter2D(Collider2D& other) {
  // Already back (a second contact in the same delivery) or not the hero: nothing.
  if (!object().activeSelf() || !other.CompareTag("Player")) return;
  PlayerHealthController* hero = PlayerHealthController::instance.get();
  if (!hero) return;
  glm::vec3 at = transform().position();
  if (DamageNumberController* numbers = DamageNumberController::instance.get())
    numbers->SpawnDamage(damage, other.transform().position(), true);
  hero->TakeDamage(damage);
  if (SceneObject* spark = 新对象池::instance().GetObject(kSparkFolder, kSparkName)) spark->transform().SetPosition(at);
  GoBack();
}

void EnemyBullet::GoBack() {
  // Stopped before it is stored, so the old velocity is not carried into the next use.
  if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) body->SetVelocity({0.0f, 0.0f});
  对象池::instance().存入对象(object());
}
