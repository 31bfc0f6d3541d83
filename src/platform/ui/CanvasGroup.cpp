/*
 * Animates the opacity, scale and position of UI objects. ShowHideAnimation and FadeAnimation take
 * their direction from Animator flags and write to a CanvasGroup, while SlideIn replays its
 * movement at each enabling. GroupAlphaOf combines the resulting alphas up the hierarchy.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/Animation.h"
#include "platform/ui/RectTransform.h"

namespace ember {

EMBER_COMPONENT(CanvasGroup);
EMBER_COMPONENT(ShowHideAnimation);
EMBER_COMPONENT(FadeAnimation);
EMBER_COMPONENT(SlideIn);

// Includes the object's own group; two nested groups at 0.5 give 0.25.
float GroupAlphaOf(const SceneObject& object) {
  float alpha = 1.0f;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (const CanvasGroup* group = t->object().GetComponent<CanvasGroup>(); group && group->enabled())
      alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  return alpha;
}

bool ShowHideAnimation::Target() const {
  const Animator* animator = object().GetComponent<Animator>();
  return animator && animator->GetBool(parameter);
}

bool ShowHideAnimation::isPlaying() const {
  // Exact comparison works because the clamping in Update lands on exactly 0 or 1.
  return shown_ != (Target() ? 1.0f : 0.0f);
}

void ShowHideAnimation::OnEnable() {
  Apply();
}

void ShowHideAnimation::Update() {
  float step = duration > 0.0f ? Time::unscaledDeltaTime / duration : 1.0f;
  shown_ = Target() ? std::min(1.0f, shown_ + step) : std::max(0.0f, shown_ - step);
  Apply();
}

void ShowHideAnimation::Apply() {
  // Eases out: shown_ 0.5 gives 0.75, and a hiddenScale of 0.8 then gives scale 0.95.
  float eased = 1.0f - (1.0f - shown_) * (1.0f - shown_);
  if (CanvasGroup* g = group.get()) g->alpha = eased;
  if (SceneObject* s = scaled.get()) {
    float scale = hiddenScale + (1.0f - hiddenScale) * eased;
    s->transform().SetLocalScale({scale, scale, 1.0f});
  }
}

void FadeAnimation::Update() {
  const Animator* animator = object().GetComponent<Animator>();
  CanvasGroup* g = group.get();
  if (!animator || !g) return;
  float step = duration > 0.0f ? Time::deltaTime / duration : 1.0f;
  // "fadein" wins when both flags are set; with neither, alpha holds.
  if (animator->GetBool("fadein"))
    g->alpha = std::min(1.0f, g->alpha + step);
  else if (animator->GetBool("fadeout"))
    g->alpha = std::max(0.0f, g->alpha - step);
}

void SlideIn::OnEnable() {
  RectTransform* rect = object().GetComponent<RectTransform>();
  if (!rect) return;
  // Captured once only: enabling again in mid-slide would otherwise take a displaced position as
  // the rest.
  if (!haveRest_) {
    rest_ = rect->anchoredPosition;
    haveRest_ = true;
  }
  elapsed_ = 0.0f;
  Apply();
}

void SlideIn::Update() {
  if (!isPlaying()) return;
  elapsed_ = std::min(duration, elapsed_ + Time::unscaledDeltaTime);
  Apply();
}

void SlideIn::Apply() {
  RectTransform* rect = object().GetComponent<RectTransform>();
  if (!rect || !haveRest_) return;
  float t = duration > 0.0f ? elapsed_ / duration : 1.0f;
  // Cubic ease-out: halfway through, 0.125 of the offset remains, so 80 units have shrunk to 10.
  float left = (1.0f - t) * (1.0f - t) * (1.0f - t);
  rect->anchoredPosition = rest_ + offset * left;
}

}
