#pragma once
// The flash where an enemy bullet hits: shown for `lifeTime` seconds, then handed back to
// 新对象池 (the one queue of these sparks).

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class 子弹火花 : public ember::Component {
 public:
  float lifeTime = 0.25f;

  void OnEnable() override;
  void Update() override;

  template <class V>
  void Reflect(V& v) {
    v("lifeTime", lifeTime, ember::Above(0, 600));
  }

 private:
  float life_ = 0.0f;
};
