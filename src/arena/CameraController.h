#pragma once
// Keeps the camera centred on the hero, late in the frame, at its own depth. A shake moves only
// the drawn view (the camera's drawOffset), so the camera itself stays exactly on the hero.

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

class CameraController : public ember::Component {
 public:
  static inline ember::Ref<CameraController> instance;

  /// The largest offset of a shake, in world units, and how long one lasts (unscaled seconds).
  float shakeStrength = 0.18f;
  float shakeSeconds = 0.25f;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  /// Starts a shake at full strength, unless the settings turn shaking off.
  void Shake();
  /// What is left of the current shake: 1 when it starts, 0 once over.
  float shake() const { return shake_; }

  template <class V>
  void Reflect(V& v) {
    v("shakeStrength", shakeStrength, ember::AtLeast(0, 100));
    v("shakeSeconds", shakeSeconds, ember::AtLeast(0, 60));
  }

 private:
  ember::Ref<ember::SceneObject> target_;
  float shake_ = 0.0f;
};
