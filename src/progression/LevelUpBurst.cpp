/*
 * Animates two level-up effects in unscaled time. Burst and FlashCard reset an age counter and
 * show an object; Update then derives scale and alpha from that age and hides the object at the
 * end. A negative ringAge_ or flashing_ means that effect is idle.
 */
#include "progression/LevelUpBurst.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

using namespace ember;

EMBER_COMPONENT(LevelUpBurst);

void LevelUpBurst::Awake() {
  instance = this;
  if (ring) ring->object().SetActive(false);
  for (const Ref<Image>& flash : cardFlashes)
    if (flash) flash->object().SetActive(false);
}

void LevelUpBurst::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

bool LevelUpBurst::ringShowing() const {
  return ring && ring->object().activeSelf();
}

void LevelUpBurst::Burst() {
  if (!ring) return;
  ringAge_ = 0.0f;
  ring->object().SetActive(true);
  if (Image* b = backdrop.get()) {
    // Read once only: on a later burst the backdrop may be in mid-fade, and its alpha would be too
    // low.
    if (backdropAlpha_ < 0.0f) backdropAlpha_ = b->color.a;
    b->color.a = 0.0f;
  }
  // Applies the first step now, so the ring does not appear with the size and alpha its last burst
  // left.
  Update();
}

void LevelUpBurst::FlashCard(int index) {
  if (index < 0 || index >= static_cast<int>(cardFlashes.size()) || !cardFlashes[static_cast<std::size_t>(index)])
    return;
  if (flashing_ >= 0 && cardFlashes[static_cast<std::size_t>(flashing_)])
    cardFlashes[static_cast<std::size_t>(flashing_)]->object().SetActive(false);
  flashing_ = index;
  flashAge_ = 0.0f;
  cardFlashes[static_cast<std::size_t>(index)]->object().SetActive(true);
}

void LevelUpBurst::Update() {
  const float dt = Time::unscaledDeltaTime;
  if (ringAge_ >= 0.0f && ring) {
    float t = ringSeconds > 0.0f ? std::min(1.0f, ringAge_ / ringSeconds) : 1.0f;
    // Fast at first, then slowing: t = 0.5 gives 0.75, so with the default scales the ring is
    // already at 3.125 of 4.
    float eased = 1.0f - (1.0f - t) * (1.0f - t);
    float scale = ringStartScale + (ringEndScale - ringStartScale) * eased;
    ring->transform().SetLocalScale({scale, scale, 1.0f});
    ring->color.a = 1.0f - t;
    // Reaches the full alpha at t = 0.625 and stays there.
    if (Image* b = backdrop.get(); b && backdropAlpha_ >= 0.0f) b->color.a = backdropAlpha_ * std::min(1.0f, 1.6f * t);
    if (t >= 1.0f) {
      ring->object().SetActive(false);
      ringAge_ = -1.0f;
    } else {
      ringAge_ += dt;
    }
  }
  if (flashing_ >= 0) {
    Image* flash = cardFlashes[static_cast<std::size_t>(flashing_)].get();
    float t = flashSeconds > 0.0f ? std::min(1.0f, flashAge_ / flashSeconds) : 1.0f;
    if (flash) {
      flash->color.a = 0.85f * (1.0f - t);
      float scale = 1.0f + 0.08f * t;
      flash->transform().SetLocalScale({scale, scale, 1.0f});
    }
    // A flash whose image is gone ends at once, which frees the slot.
    if (t >= 1.0f || !flash) {
      if (flash) flash->object().SetActive(false);
      flashing_ = -1;
    } else {
      flashAge_ += dt;
    }
  }
}
