/*
 * Copies the target's position plus the offset in LateUpdate, and stays put while there is no
 * target.
 */
#include "arena/followPlayer.h"

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"

using namespace ember;

EMBER_COMPONENT(followPlayer);

void followPlayer::Start() {
  target = Find("Player");
}

void followPlayer::LateUpdate() {
  if (SceneObject* t = target.get()) transform().SetPosition(t->transform().position() + offset);
}
