/*
 * Sets the body's velocity on each activation, then turns the object about z every frame by an
 * angle scaled with the frame time.
 */
#include "weapons/ThrownWeapon.h"

#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

using namespace ember;

EMBER_COMPONENT(ThrownWeapon);

void ThrownWeapon::OnEnable() {
  if (Rigidbody2D* body = theRB.get())
    body->SetVelocity({Random::Range(-throwPower, throwPower), throwPower});
}

void ThrownWeapon::Update() {
  Rigidbody2D* body = theRB.get();
  // No body, or no sideways speed, counts as positive.
  float sign = body && body->velocity().x < 0.0f ? -1.0f : 1.0f;
  float angle = std::fmod(transform().eulerAngles().z, 360.0f);
  // fmod keeps the sign, so -30 becomes 330 here.
  if (angle < 0.0f) angle += 360.0f;
  angle += rotateSpeed * 360.0f * Time::deltaTime * sign;
  transform().SetRotation(EulerDegrees({0.0f, 0.0f, angle}));
}
