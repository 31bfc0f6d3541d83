/*
 * Shows enemy deaths from two fixed rings of objects built in Awake. Play takes the next burst and
 * the next mark, moves and recolours them and starts them over, even if they are still in use.
 * Update then ages the marks and switches off those whose time is up. A mark's active flag is its
 * whole state: switched off means free, and both Update and marksShowing go by it.
 */
#include "arena/DeathEffects.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"

using namespace ember;

EMBER_COMPONENT(DeathEffects);

void DeathEffects::Awake() {
  instance = this;
  // A negative pool size would turn into a huge count in the cast, so it is raised to 0 first; the
  // loop below then makes nothing.
  bursts_.reserve(static_cast<std::size_t>(std::max(0, burstPool)));
  for (int i = 0; i < burstPool; ++i) {
    SceneObject& o = SceneObject::Create("Burst", &transform());
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.playOnAwake = false;
    fx.looping = false;
    fx.duration = 0.05f;
    fx.emissionRate = 0.0f;
    fx.burstCount = particlesPerBurst;
    fx.lifetime = {0.25f, 0.45f};
    fx.speed = {1.5f, 3.5f};
    fx.startSize = 0.24f;
    fx.endSize = 0.04f;
    fx.maxParticles = particlesPerBurst;
    fx.worldSpace = true;
    fx.sortingOrder = 15;
    // Emitting once makes the particle list as long as it will ever be; clearing keeps that room.
    fx.Emit(particlesPerBurst);
    fx.Clear();
    fx.Stop(true);
    bursts_.emplace_back(fx);
  }
  marks_.resize(static_cast<std::size_t>(std::max(0, markPool)));
  for (Mark& mark : marks_) {
    SceneObject& o = SceneObject::Create("Mark", &transform());
    auto& renderer = o.AddComponent<SpriteRenderer>();
    renderer.sprite = markSprite;
    renderer.sortingOrder = markSortingOrder;
    mark.renderer = &renderer;
    o.SetActive(false);
  }
}

void DeathEffects::Play(glm::vec3 position, Color color) {
  if (!bursts_.empty()) {
    ParticleEffect* fx = bursts_[nextBurst_].get();
    // The index wraps around: with 32 bursts, 31 is followed by 0. The emptiness test above also
    // keeps this from being a remainder by zero.
    nextBurst_ = (nextBurst_ + 1) % bursts_.size();
    if (fx) {
      fx->transform().SetPosition(position);
      fx->startColor = color;
      // Same colour with no opacity, so the particles fade out without changing hue.
      fx->endColor = {color.r, color.g, color.b, 0.0f};
      fx->Stop(true);  // the oldest burst gives way to the newest
      fx->Play();
    }
  }
  if (!marks_.empty()) {
    // Noted before nextMark_ moves on, so it names the mark used now and not the one after it.
    latestMark_ = static_cast<int>(nextMark_);
    Mark& mark = marks_[nextMark_];
    nextMark_ = (nextMark_ + 1) % marks_.size();
    if (SpriteRenderer* r = mark.renderer.get()) {
      mark.age = 0.0f;
      mark.color = color;
      r->color = {color.r, color.g, color.b, markAlpha};
      r->transform().SetPosition(position);
      r->object().SetActive(true);
    }
  }
}

void DeathEffects::Update() {
  const float dt = Time::deltaTime;
  for (Mark& mark : marks_) {
    SpriteRenderer* r = mark.renderer.get();
    if (!r || !r->object().activeSelf()) continue;
    mark.age += dt;
    // Tested before the division below, so a markSeconds of 0 ends the mark here and never divides
    // by zero.
    if (mark.age >= markSeconds) {
      r->object().SetActive(false);
      continue;
    }
    // Fades in a straight line: with the default 0.35 and 2.5 seconds, a mark 1.25 seconds old has
    // an opacity of 0.175.
    r->color.a = markAlpha * (1.0f - mark.age / markSeconds);
  }
}

int DeathEffects::burstsPlaying() const {
  int n = 0;
  for (const auto& fx : bursts_)
    if (fx && fx->isAlive()) ++n;
  return n;
}

int DeathEffects::marksShowing() const {
  int n = 0;
  for (const Mark& mark : marks_)
    if (mark.renderer && mark.renderer->object().activeSelf()) ++n;
  return n;
}

// The index stays -1 while there are no marks to use, so an empty pool gives null as well. A mark
// that has faded is still returned, switched off.
const SpriteRenderer* DeathEffects::latestMark() const {
  return latestMark_ < 0 ? nullptr : marks_[static_cast<std::size_t>(latestMark_)].renderer.get();
}
