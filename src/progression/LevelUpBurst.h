#pragma once
// What a level-up looks like around the panel: a ring of light bursting from the hero (a
// sprite on the hero, grown and faded in real time, since the run is frozen while the panel is
// open), and the picked card's flash, drawn over the resumed run as the panel closes.

#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Image;
class SpriteRenderer;
}

class LevelUpBurst : public ember::Component {
 public:
  static inline ember::Ref<LevelUpBurst> instance;

  /// The ring on the hero; hidden between bursts.
  ember::Ref<ember::SpriteRenderer> ring;
  /// The level-up panel's backdrop: it darkens after the burst has begun, so the ring is seen.
  ember::Ref<ember::Image> backdrop;
  /// One flash per level-up card, laid out over the cards; hidden between flashes.
  std::vector<ember::Ref<ember::Image>> cardFlashes;
  /// Seconds of real time of the ring and of a card's flash.
  float ringSeconds = 0.6f;
  float flashSeconds = 0.3f;
  /// The ring's scale at its start and at its end.
  float ringStartScale = 0.5f;
  float ringEndScale = 4.0f;

  template <class V>
  void Reflect(V& v) {
    v("ring", ring);
    v("backdrop", backdrop);
    v("cardFlashes", cardFlashes);
    v("ringSeconds", ringSeconds, ember::Above(0, 60));
    v("flashSeconds", flashSeconds, ember::AtLeast(0, 60));
    v("ringStartScale", ringStartScale, ember::AtLeast(0, 100));
    v("ringEndScale", ringEndScale, ember::AtLeast(0, 100));
  }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  /// Starts the ring from the hero (again, when one is still spreading).
  void Burst();
  /// Flashes the card at `index` (0 … 2); another index does nothing.
  void FlashCard(int index);

  bool ringShowing() const;

 private:
  float ringAge_ = -1.0f;
  float backdropAlpha_ = -1.0f;  // the content's alpha, read at the first burst
  int flashing_ = -1;
  float flashAge_ = -1.0f;
};
