/*
 * Emits particles and moves, ages and removes them. Play starts emission and fires the burst, then
 * Update feeds scaled time to Simulate, which steps the live particles, drops the dead and emits
 * new ones from the rate. Emit takes its random values from Draw. Size and colour are not stored
 * per particle but worked out from its age when asked for.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace ember {

EMBER_COMPONENT(ParticleEffect);

std::optional<FieldProblem> ParticleEffect::CheckFields() const {
  // A burst alone is enough to show something, so rate and duration matter only without one.
  if (burstCount == 0) {
    if (emissionRate == 0.0f)
      return FieldProblem{"emissionRate", "an effect without a burst emits at its rate: above 0, found 0"};
    if (!looping && duration == 0.0f)
      return FieldProblem{"duration", "an effect without a burst that does not loop emits for its duration: "
                                      "above 0, found 0"};
  }
  if (startSize == 0.0f && endSize == 0.0f)
    return FieldProblem{"startSize", "particles of size 0 at birth and at death are not seen"};
  return std::nullopt;
}

namespace {
// Every effect draws from its own sequence, seeded in creation order, so runs stay repeatable
// and the game's seeded draws do not depend on how many particles were shown.
std::uint64_t nextSeed = 0x9e3779b97f4a7c15ull;

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

float LifeFraction(const ParticleEffect::Particle& p) {
  // A lifetime of zero counts as fully aged, which avoids dividing by zero.
  return p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}
}

float ParticleEffect::Draw(glm::vec2 range) {
  // Zero marks an effect not yet seeded, and setting the low bit keeps a new seed from being zero.
  if (random_ == 0) random_ = SplitMix(nextSeed) | 1u;
  // The top 24 bits fit a float exactly, so `unit` runs from 0 up to but not including 1. A unit
  // of 0.5 turns the range (2, 4) into 3.
  float unit = static_cast<float>(SplitMix(random_) >> 40) / static_cast<float>(1ull << 24);
  return range.x + (range.y - range.x) * unit;
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleEffect::Update() {
  Simulate(Time::deltaTime);
}

void ParticleEffect::Play() {
  emitting_ = true;
  played_ = true;
  emitTime_ = 0.0f;
  emitCarry_ = 0.0f;
  // Particles from an earlier Play stay alive and take up room that the burst could use.
  Emit(burstCount);
}

void ParticleEffect::Stop(bool clear) {
  emitting_ = false;
  // Without `clear` the live particles go on to the end of their lives.
  if (clear) particles_.clear();
}

void ParticleEffect::Emit(int count) {
  glm::vec3 origin3 = transform().position();
  // Local particles are stored relative to the object, and WorldPosition adds its position back.
  glm::vec2 origin = worldSpace ? glm::vec2(origin3.x, origin3.y) : glm::vec2(0.0f);
  // Particles over the limit are dropped, not postponed: with a limit of 100 and 95 alive, a burst
  // of 20 adds 5.
  int room = std::max(maxParticles - particleCount(), 0);
  for (int i = 0; i < std::min(count, room); ++i) {
    Particle p;
    float angle = glm::radians(directionDegrees + Draw({-0.5f * spreadDegrees, 0.5f * spreadDegrees}));
    float v = Draw(speed);
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
    if (shapeRadius > 0.0f) {
      // Area grows with the square of the radius, so a draw of 0.25 must map to half the radius.
      float r = shapeRadius * std::sqrt(Draw({0.0f, 1.0f}));  // uniform over the disc
      float a = Draw({0.0f, 6.2831853f});
      p.position = origin + glm::vec2(std::cos(a), std::sin(a)) * r;
    } else {
      p.position = origin;
    }
    p.lifetime = std::max(Draw(lifetime), 1e-3f);
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float seconds) {
  if (seconds <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
  }
  // Removal comes before emission so that the dead make room for new particles, which start at age
  // 0 without being stepped.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    // The last step counts only up to the duration: at 0.9 s of 1 s, a step of 0.25 s emits for
    // 0.1 s.
    float emitFor = looping ? seconds : std::clamp(duration - emitTime_, 0.0f, seconds);
    emitTime_ += seconds;
    emitCarry_ += std::max(emissionRate, 0.0f) * emitFor;
    // The fraction is carried over: at 10 a second and 0.016 s steps, the seventh step reaches
    // 1.12, emits one particle and keeps 0.12.
    int count = static_cast<int>(emitCarry_ + 1e-4f);  // float steps must not lose the last particle
    emitCarry_ -= static_cast<float>(count);
    Emit(count);
    if (!looping && emitTime_ >= duration) emitting_ = false;
  }
  // `played_` keeps an effect that was never started from destroying its object while it waits.
  if (destroyWhenFinished && played_ && !isAlive() && Engine::Exists()) Engine::Current().Destroy(object());
}

glm::vec2 ParticleEffect::WorldPosition(const Particle& p) const {
  if (worldSpace) return p.position;
  glm::vec3 origin = transform().position();
  return p.position + glm::vec2(origin.x, origin.y);
}

float ParticleEffect::SizeOf(const Particle& p) const {
  return startSize + (endSize - startSize) * LifeFraction(p);
}

Color ParticleEffect::ColorOf(const Particle& p) const {
  return Lerp(startColor, endColor, LifeFraction(p));
}

}
