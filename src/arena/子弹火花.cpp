/*
 * Counts down from lifeTime, restarted at each OnEnable so that a reused spark shows its full
 * time.
 */
#include "arena/子弹火花.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "pool/新对象池.h"

using namespace ember;

EMBER_COMPONENT(子弹火花);

void 子弹火花::OnEnable() {
  life_ = lifeTime;
}

void 子弹火花::Update() {
  life_ -= Time::deltaTime;
  if (life_ <= 0.0f) 新对象池::instance().ReturnObject(object());
}
