#pragma once
// A particle system component, simulated headless in scaled time (world units, y up; seconds).

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"

namespace ember {

/// A simple particle system: particles leave the object's position (within shapeRadius) in a
/// cone of directions, move, fall with gravity, and change size and colour over their life.
/// Simulated in scaled time in Update (frozen while Time::timeScale is 0), headless too.
class ParticleEffect : public Component {
 public:
  struct Particle {
    glm::vec2 position{0.0f};  // world units (relative to the object when not worldSpace)
    glm::vec2 velocity{0.0f};  // world units per second
    float age = 0.0f;          // seconds
    float lifetime = 1.0f;     // seconds
  };

  /// Starts playing each time the component is enabled.
  bool playOnAwake = true;
  /// Emits until Stop(); otherwise emits for `duration` seconds per Play().
  bool looping = true;
  float duration = 1.0f;
  /// Particles per second while emitting.
  float emissionRate = 10.0f;
  /// Particles emitted at once by each Play().
  int burstCount = 0;
  /// Seconds each particle lives, drawn uniformly in [x, y].
  glm::vec2 lifetime{1.0f, 1.0f};
  /// Initial speed in world units per second, drawn uniformly in [x, y].
  glm::vec2 speed{1.0f, 2.0f};
  /// Centre of the cone of directions, degrees counter-clockwise from +x, and its full width.
  float directionDegrees = 90.0f;
  float spreadDegrees = 360.0f;
  /// Particles start within this distance of the object's position.
  float shapeRadius = 0.0f;
  /// Acceleration in world units per second squared.
  glm::vec2 gravity{0.0f};
  /// Diameter in world units at birth and at death, linear in between.
  float startSize = 0.2f;
  float endSize = 0.0f;
  Color startColor = Color::White();
  Color endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  /// Live particles never exceed this; emission waits for room.
  int maxParticles = 200;
  /// True: particles stay where they were emitted when the object moves.
  bool worldSpace = true;
  /// Null: a soft round dot.
  Sprite sprite;
  int sortingOrder = 0;
  /// Destroys the object once a non-looping play has finished and its last particle died.
  bool destroyWhenFinished = false;

  template <class V>
  void Reflect(V& v) {
    v("playOnAwake", playOnAwake);
    v("looping", looping);
    v("duration", duration, AtLeast(0, 3600));
    v("emissionRate", emissionRate, AtLeast(0, 100000));
    v("burstCount", burstCount, Between(0, 100000));
    v("lifetime", lifetime, Above(0, 600));
    v("speed", speed, Between(-1e4, 1e4));
    v("directionDegrees", directionDegrees, Between(-360, 360));
    v("spreadDegrees", spreadDegrees, Between(0, 360));
    v("shapeRadius", shapeRadius, AtLeast(0, 1000));
    v("gravity", gravity, Between(-1e4, 1e4));
    v("startSize", startSize, AtLeast(0, 1000));
    v("endSize", endSize, AtLeast(0, 1000));
    v("startColor", startColor);
    v("endColor", endColor);
    v("maxParticles", maxParticles, Between(1, 100000));
    v("worldSpace", worldSpace);
    v("sprite", sprite);
    v("sortingOrder", sortingOrder, Between(-32768, 32767));
    v("destroyWhenFinished", destroyWhenFinished);
  }
  /// An effect from content shows something: it emits a burst or for a while at a rate, and its
  /// particles have a size.
  std::optional<FieldProblem> CheckFields() const;

  void OnEnable() override;
  void Update() override;

  /// Starts emitting (again) and emits the burst.
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  /// Emits `count` particles now (within maxParticles).
  void Emit(int count);
  /// Advances the particles by `seconds` (Update calls it with Time::deltaTime).
  void Simulate(float seconds);

  bool isEmitting() const { return emitting_; }
  /// Emitting, or particles still alive.
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }
  /// A particle's world position, diameter and colour now.
  glm::vec2 WorldPosition(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

 private:
  float Draw(glm::vec2 range);

  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool played_ = false;
  float emitTime_ = 0.0f;     // seconds emitted in this play
  float emitCarry_ = 0.0f;    // fraction of a particle owed by the emission rate
  std::uint64_t random_ = 0;  // its own sequence: effects never shift the game's random draws
};

}
