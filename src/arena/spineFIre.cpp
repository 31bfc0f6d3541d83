/*
 * Turns its object around the hero by an angle scaled to the frame's time, so the pace holds at
 * any frame rate.
 */
#include "arena/spineFIre.h"

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

using namespace ember;

EMBER_COMPONENT(spineFIre);

void spineFIre::Start() {
  p = Find("Player");
}

void spineFIre::Update() {
  if (SceneObject* hero = p.get())
    transform().RotateAround(hero->transform().position(), {0.0f, 0.0f, 1.0f},
                             kDegreesPerSecond * Time::deltaTime);
}
