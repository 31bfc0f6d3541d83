/*
 * Turns sound parameters into 16-bit samples by arithmetic alone, and changes the speed of samples
 * already made. CheckSoundParameters comes first: Synthesise relies on the ranges it enforces. For
 * each sample the pitch comes from slide, arpeggio and vibrato, one or two oscillators step by it,
 * and their mix passes through the low-pass filter, the envelope and the volume. Oscillator phase
 * and filter level carry over, so samples are made in order from the first.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/audio/AudioSource.h"

namespace ember {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMaxLength = 10.0;  // seconds

std::string Range(const char* where, double value, double min, double max) {
  if (std::isfinite(value) && value >= min && value <= max) return {};
  char text[160];
  std::snprintf(text, sizeof text, "%s: %g is outside %g ... %g", where, value, min, max);
  return text;
}

/// Band-limited step correction (polyBLEP) at a discontinuity `t` periods away, for a phase step
/// of `dt` periods per sample: keeps square and saw waves from aliasing into a harsh buzz.
double Blep(double t, double dt) {
  // Just after the jump: t = 0 gives -1, t = dt / 2 gives -0.25 and t = dt gives 0. The branch
  // below mirrors this before the jump, rising from 0 towards 1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

/// One oscillator: phase in periods [0, 1).
struct Oscillator {
  Waveform wave;
  double duty;
  std::uint32_t noiseState;
  double phase = 0.0;
  double held = 0.0;  // noise value of the current half period

  // The state must start above 0, since xorshift stays at 0 once there; results lie above -1 and
  // at most 1.
  double NextNoise() {
    // xorshift32: fixed sequence per seed, independent of the game's random numbers.
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return noiseState / 2147483647.5 - 1.0;
  }

  /// The value at the current phase, then advances by `dt` periods.
  double Step(double dt) {
    double v = 0.0;
    switch (wave) {
      case Waveform::Square: {
        v = phase < duty ? 1.0 : -1.0;
        v += Blep(phase, dt);
        // The falling edge lies at `duty`, so the phase is shifted to put that edge at 0. At phase
        // == duty the result is -1 + 1 = 0, the middle of the jump.
        v -= Blep(std::fmod(phase + 1.0 - duty, 1.0), dt);
        break;
      }
      case Waveform::Saw:
        v = 2.0 * phase - 1.0 - Blep(phase, dt);
        break;
      case Waveform::Sine:
        v = std::sin(kTwoPi * phase);
        break;
      case Waveform::Triangle:
        v = 1.0 - 4.0 * std::abs(phase - 0.5);
        break;
      case Waveform::Noise:
        v = held;
        break;
    }
    double next = phase + dt;
    // Noise draws a new value when this step crosses the middle or the end of the period.
    if (wave == Waveform::Noise && (next >= 1.0 || (phase < 0.5 && next >= 0.5))) held = NextNoise();
    phase = next - std::floor(next);
    return v;
  }
};

double ArpeggioOffset(const SoundParameters::Arpeggio& arp, double t) {
  if (arp.steps.empty()) return 0.0;
  auto n = static_cast<long long>(arp.steps.size());
  // With steps 0, 4, 7 and an interval of 0.06 s, t = 0.2 gives index 3: repeating wraps it to 0,
  // otherwise the last index, 2, is held.
  auto index = static_cast<long long>(t / arp.interval);
  index = arp.repeat ? index % n : std::min(index, n - 1);
  return arp.steps[static_cast<std::size_t>(index)];
}

double Envelope(const SoundParameters& p, double t) {
  // An attack or a sustain of 0 fails its comparison and is skipped, so neither division meets a
  // zero.
  if (t < p.attack) return t / p.attack;
  t -= p.attack;
  if (t < p.sustain) return 1.0 - p.fade * (t / p.sustain);
  t -= p.sustain;
  double level = 1.0 - p.fade;
  if (p.decay <= 0.0 || t >= p.decay) return 0.0;
  double x = 1.0 - t / p.decay;
  return level * x * x;
}

}

std::string CheckSoundParameters(const SoundParameters& p) {
  std::string e;
  auto check = [&e](std::string found) {
    if (e.empty()) e = std::move(found);
  };
  check(Range("/frequency", p.frequency, 20, 20000));
  check(Range("/slide", p.slide, -480, 480));
  check(Range("/duty", p.duty, 0.05, 0.95));
  check(Range("/attack", p.attack, 0, kMaxLength));
  check(Range("/sustain", p.sustain, 0, kMaxLength));
  check(Range("/fade", p.fade, 0, 1));
  check(Range("/decay", p.decay, 0, kMaxLength));
  // A sound is played to be heard: a volume of 0 is a mistake, and so is a harmony's.
  if (p.volume == 0.0f) check("/volume: 0 is silent; a sound's volume is above 0, at most 1");
  check(Range("/volume", p.volume, 0, 1));
  if (p.lowPass != 0.0f) check(Range("/lowPass", p.lowPass, 20, 20000));
  check(Range("/vibrato/depth", p.vibrato.depth, 0, 12));
  check(Range("/vibrato/rate", p.vibrato.rate, 0, 50));
  check(Range("/vibrato/delay", p.vibrato.delay, 0, kMaxLength));
  if (p.harmony.ratio != 0.0f) check(Range("/harmony/ratio", p.harmony.ratio, 0.125, 16));
  if (p.harmony.ratio != 0.0f && p.harmony.volume == 0.0f)
    check("/harmony/volume: 0 is silent; a harmony's volume is above 0, at most 1");
  check(Range("/harmony/volume", p.harmony.volume, 0, 1));
  check(Range("/harmony/duty", p.harmony.duty, 0.05, 0.95));
  for (std::size_t i = 0; i < p.arpeggio.steps.size(); ++i)
    check(Range(("/arpeggio/steps/" + std::to_string(i)).c_str(), p.arpeggio.steps[i], -48, 48));
  if (!p.arpeggio.steps.empty()) check(Range("/arpeggio/interval", p.arpeggio.interval, 0.001, kMaxLength));
  double length = double(p.attack) + p.sustain + p.decay;
  // Each part may last 10 s by its own range, so the sum needs a limit too: 5 + 5 + 1 s passes the
  // checks above and fails here.
  if (e.empty() && !(length > 0.0 && length <= kMaxLength)) {
    char text[120];
    std::snprintf(text, sizeof text,
                  "/decay: attack + sustain + decay is %g s; a sound lasts more than 0 and at most %g s",
                  length, kMaxLength);
    e = text;
  }
  return e;
}

std::vector<std::int16_t> Synthesise(const SoundParameters& p) {
  const double rate = kAudioSampleRate;
  const double length = double(p.attack) + p.sustain + p.decay;
  const auto count = static_cast<std::size_t>(std::llround(length * rate));
  const auto seed = static_cast<std::uint32_t>(p.seed) * 2654435761u;

  Oscillator main{p.wave, p.duty, seed ? seed : 1u};
  Oscillator second{p.harmony.wave, p.harmony.duty, (seed ^ 0x9e3779b9u) ? (seed ^ 0x9e3779b9u) : 1u};
  main.held = main.NextNoise();
  second.held = second.NextNoise();
  const bool harmony = p.harmony.ratio > 0.0f && p.harmony.volume > 0.0f;
  // The share of the gap to its input that the filter closes per sample, about 0.133 for 1000 Hz.
  // At 1.0 the output equals the input, which is how 0 means off.
  const double lowPass = p.lowPass > 0.0f ? 1.0 - std::exp(-kTwoPi * p.lowPass / rate) : 1.0;
  double filtered = 0.0;

  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    double semitones = p.slide * t + ArpeggioOffset(p.arpeggio, t);
    if (p.vibrato.depth > 0.0f && t >= p.vibrato.delay)
      semitones += p.vibrato.depth * std::sin(kTwoPi * p.vibrato.rate * (t - p.vibrato.delay));
    // Twelve semitones double the frequency: 440 Hz at -12 gives 220. The upper limit keeps the
    // phase step below half a period, so the two correction zones in Blep cannot overlap.
    const double frequency = std::clamp(p.frequency * std::exp2(semitones / 12.0), 10.0, 20000.0);

    double v = main.Step(frequency / rate);
    if (harmony) {
      double f2 = std::min(frequency * p.harmony.ratio, 20000.0);
      v = (v + p.harmony.volume * second.Step(f2 / rate)) / (1.0 + p.harmony.volume);
    }
    filtered += lowPass * (v - filtered);
    double s = std::clamp(filtered * Envelope(p, t) * p.volume, -1.0, 1.0);
    out[i] = static_cast<std::int16_t>(std::lround(s * 32767.0));
  }
  return out;
}

std::size_t ResampledLength(std::size_t count, float pitch) {
  if (count == 0) return 0;
  const double step = std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
  // Counts the steps that fit between the first and the last sample, plus the first itself: 100
  // samples at pitch 2 give floor(99 / 2) + 1 = 50.
  return static_cast<std::size_t>(std::floor(static_cast<double>(count - 1) / step)) + 1;
}

std::vector<std::int16_t> Resample(std::span<const std::int16_t> samples, float pitch) {
  const double step = std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
  std::vector<std::int16_t> out(ResampledLength(samples.size(), pitch));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double position = static_cast<double>(i) * step;
    const auto a = static_cast<std::size_t>(position);
    // The last input sample has no right neighbour and stands in for it. Empty input gives an
    // empty `out`, so size() - 1 is not reached then.
    const std::size_t b = std::min(a + 1, samples.size() - 1);
    const double f = position - static_cast<double>(a);
    out[i] = static_cast<std::int16_t>(std::lround(samples[a] + (samples[b] - samples[a]) * f));
  }
  return out;
}

}
