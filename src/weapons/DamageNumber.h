#pragma once
// One floating damage number: shows a whole value, rises at a steady speed and goes back to the
// controller's reuse list when its life is over.

#include "platform/core/SceneObject.h"

namespace ember {
class Text;
}

class DamageNumber : public ember::Component {
 public:
  ember::Ref<ember::Text> damageText;
  /// Seconds a number stays visible; 0 or less: it never retires.
  float lifetime = 1.0f;
  /// World units per second upwards.
  float floatSpeed = 1.0f;

  void Update() override;

  /// Restarts the life and shows `damageDisplay` in plain decimal.
  void Setup(int damageDisplay);
  /// Red for damage taken by the hero, white otherwise.
  void SetupColor(bool red);

  float lifeCounter() const { return lifeCounter_; }

  template <class V>
  void Reflect(V& v) {
    v("damageText", damageText);
    v("lifetime", lifetime);
    v("floatSpeed", floatSpeed);
  }

 private:
  float lifeCounter_ = 0.0f;
};
