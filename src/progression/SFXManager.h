#pragma once
// The arena's numbered bank of short sounds (indices 0 ... 10), optionally with a random pitch.

#include <vector>

#include "platform/core/SceneObject.h"

namespace ember {
class AudioSource;
}

class SFXManager : public ember::Component {
 public:
  static inline ember::Ref<SFXManager> instance;

  std::vector<ember::Ref<ember::AudioSource>> soundEffects;

  void Awake() override;

  /// Restarts sound `sfxToPlay` from its beginning.
  void PlaySFX(int sfxToPlay);
  /// Gives the sound a random pitch in [0.8, 1.2] (kept for later plays), then plays it.
  void PlaySFXPitched(int sfxToPlay);

  template <class V>
  void Reflect(V& v) {
    v("soundEffects", soundEffects);
  }
};
