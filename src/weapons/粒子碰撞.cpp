/*
 * Writes the triggering particle's name to the debug log and changes nothing else.
 */
#include "weapons/粒子碰撞.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"

using namespace ember;

EMBER_COMPONENT(粒子碰撞);

void 粒子碰撞::OnParticleTriggered(SceneObject& particle) {
  Log::Debug("Enemy was triggered by particle: " + particle.name);
}
