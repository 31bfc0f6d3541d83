/*
 * Tints an object's sprites through their renderers' overlay and clears it when the countdown in
 * left_ runs out or the object is disabled.
 */
#include "arena/HitFlash.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

using namespace ember;

EMBER_COMPONENT(HitFlash);

void HitFlash::Start() {
  FindRenderers();
}

void HitFlash::FindRenderers() {
  if (found_) return;
  std::vector<SpriteRenderer*> all;
  object().GetComponentsInChildren(all, true);
  renderers_.assign(all.begin(), all.end());
  found_ = true;
}

void HitFlash::Flash(Color color, float seconds) {
  FindRenderers();
  left_ = seconds;
  Apply(color);
}

void HitFlash::Update() {
  // An idle flash stops here, so the overlay is cleared just once, on the frame that takes left_
  // to zero or below.
  if (left_ <= 0.0f) return;
  left_ -= Time::deltaTime;
  if (left_ <= 0.0f) Apply(Color::Clear());
}

void HitFlash::OnDisable() {
  // A pooled enemy comes back unflashed.
  if (left_ > 0.0f) Apply(Color::Clear());
  left_ = 0.0f;
}

void HitFlash::Apply(Color overlay) {
  for (auto& renderer : renderers_)
    if (SpriteRenderer* r = renderer.get()) r->overlay = overlay;
}
