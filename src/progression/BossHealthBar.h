#pragma once
// The boss's health bar at the top of the HUD: shown while a boss is in the arena, with its
// name and its health out of what it came with; hidden otherwise.

#include "platform/core/SceneObject.h"

namespace ember {
class Slider;
class Text;
}
class EnemyController;

class BossHealthBar : public ember::Component {
 public:
  /// The part shown while a boss is in the arena (a child: this object stays active).
  ember::Ref<ember::SceneObject> bar;
  ember::Ref<ember::Slider> slider;
  ember::Ref<ember::Text> bossName;

  void Start() override;
  void Update() override;

  template <class V>
  void Reflect(V& v) {
    v("bar", bar);
    v("slider", slider);
    v("bossName", bossName);
  }

 private:
  ember::Ref<EnemyController> shown_;
};
