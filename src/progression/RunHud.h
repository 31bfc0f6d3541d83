#pragma once
// The HUD's live counters beside the clock, level and coins: the run's kills, the hero's health
// as numbers, and, when the setting is on, the time of a frame. Each text is rewritten only when
// what it shows changes.

#include "platform/core/SceneObject.h"

namespace ember {
class Text;
}

class RunHud : public ember::Component {
 public:
  ember::Ref<ember::Text> killsText;
  ember::Ref<ember::Text> healthText;
  /// Shown only while the frame-time setting is on.
  ember::Ref<ember::Text> frameTimeText;

  void Start() override;
  void Update() override;

  /// The frame time shown, in milliseconds (a running average of the real frame times).
  float frameMilliseconds() const { return averageMs_; }

  template <class V>
  void Reflect(V& v) {
    v("killsText", killsText);
    v("healthText", healthText);
    v("frameTimeText", frameTimeText);
  }

 private:
  long long killsAtStart_ = 0;
  long long shownKills_ = -1;
  int shownHealth_ = -1, shownMaxHealth_ = -1;
  float averageMs_ = 0.0f;
  float sinceFrameText_ = 1.0f;
};
