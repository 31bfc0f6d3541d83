#pragma once
// The arena's numbered bank of short sounds (indices 0 ... 12), optionally with a random pitch.
// Indices 5 and 7 are in the bank but no game event plays them.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"

namespace ember {
class AudioSource;
}

class SFXManager : public ember::Component {
 public:
  static inline ember::Ref<SFXManager> instance;
  /// The hero is hurt, and the hero levels up.
  static constexpr int kHeroHurt = 11;
  static constexpr int kLevelUp = 12;
  /// Starts of one sound in one frame past this are dropped (a swarm hit at once is one sound).
  static constexpr int kMaxStartsPerFrame = 3;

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

 private:
  /// Per sound: the frame of its latest start and the starts in that frame.
  std::vector<std::pair<std::int64_t, int>> starts_;
};
