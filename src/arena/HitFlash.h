#pragma once
// A short flash of a colour over every sprite of an object and its children (an enemy hit turns
// white, the hurt hero red): the renderers' overlay is set, held for the flash's seconds of
// scaled time, then cleared. No sprite is added later: the renderers are found once, when the
// component starts (when its pool makes the enemy; or at a flash that comes first), so that the
// hits of a running fight allocate nothing.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"

namespace ember {
class SpriteRenderer;
}

class HitFlash : public ember::Component {
 public:
  /// Seconds an enemy hit shows.
  static constexpr float kHitSeconds = 0.08f;

  void Start() override;
  void OnDisable() override;
  void Update() override;

  /// Covers the sprites with `color` for `seconds` (a new flash replaces a running one).
  void Flash(ember::Color color, float seconds);
  bool isFlashing() const { return left_ > 0.0f; }

 private:
  void FindRenderers();
  void Apply(ember::Color overlay);

  std::vector<ember::Ref<ember::SpriteRenderer>> renderers_;
  bool found_ = false;
  float left_ = 0.0f;
};
