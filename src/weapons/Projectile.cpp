/*
 * Steps the position along the current up axis, so the rotation given at launch steers the flight.
 */
#include "weapons/Projectile.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"

using namespace ember;

EMBER_COMPONENT(Projectile);

void Projectile::Update() {
  Transform& t = transform();
  t.SetPosition(t.position() + t.up() * (moveSpeed * Time::deltaTime));
}
