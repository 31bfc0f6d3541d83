#pragma once
// What a dying enemy leaves: a short burst of particles in its colour and a faint mark on the
// ground that fades. Both come from rings made when the arena starts; a death takes the one
// used longest ago, so nothing is allocated per death.

#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"

namespace ember {
class ParticleEffect;
class SpriteRenderer;
}

class DeathEffects : public ember::Component {
 public:
  static inline ember::Ref<DeathEffects> instance;

  /// Bursts that can play at once, and particles in each.
  int burstPool = 32;
  int particlesPerBurst = 14;
  /// Marks on the ground at once, how long one lasts (run seconds) and its opacity at first.
  int markPool = 96;
  float markSeconds = 2.5f;
  float markAlpha = 0.35f;
  /// The mark's shape (tinted with the enemy's colour) and the order the marks draw in.
  ember::Sprite markSprite;
  int markSortingOrder = -40;

  void Awake() override;
  void Update() override;

  /// A death of an enemy of `color` at `position`.
  void Play(glm::vec3 position, ember::Color color);

  /// Bursts playing and marks showing now.
  int burstsPlaying() const;
  int marksShowing() const;
  /// The latest mark, for checks: null before the first death.
  const ember::SpriteRenderer* latestMark() const;

  template <class V>
  void Reflect(V& v) {
    v("burstPool", burstPool, ember::Between(0, 1000));
    v("particlesPerBurst", particlesPerBurst, ember::Between(0, 10000));
    v("markPool", markPool, ember::Between(0, 1000));
    v("markSeconds", markSeconds, ember::AtLeast(0, 600));
    v("markAlpha", markAlpha, ember::Between(0, 1));
    v("markSprite", markSprite);
    v("markSortingOrder", markSortingOrder, ember::Between(-32768, 32767));
  }

 private:
  struct Mark {
    ember::Ref<ember::SpriteRenderer> renderer;
    float age = 0.0f;
    ember::Color color;
  };
  std::vector<ember::Ref<ember::ParticleEffect>> bursts_;
  std::vector<Mark> marks_;
  std::size_t nextBurst_ = 0, nextMark_ = 0;
  int latestMark_ = -1;
};
