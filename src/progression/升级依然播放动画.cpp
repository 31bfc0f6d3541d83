/*
 * Puts the object's Animator, when it has one, on unscaled time at Start.
 */
#include "progression/升级依然播放动画.h"

#include "platform/content/Reflect.h"
#include "platform/render/Animation.h"

using namespace ember;

EMBER_COMPONENT(升级依然播放动画);

void 升级依然播放动画::Start() {
  if (auto* animator = GetComponent<Animator>()) animator->updateMode = AnimatorUpdateMode::UnscaledTime;
}
