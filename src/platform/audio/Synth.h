#pragma once
// The synthesiser. Sounds are not recorded files: each is a small parameter file
// `content/resources/<path>.sfx.json` that the synthesiser turns into mono 16-bit PCM at 44 100 Hz.
//
// The parameter file (every key optional but the wave, the frequency, the volume, a vibrato's
// depth, a harmony's ratio and an arpeggio's steps; unknown keys are errors):
//
//   {
//     "about": "enemy hit: short bright blip",  free text
//     "wave": "square",        square | saw | sine | triangle | noise (noise: sample-and-hold,
//                              a new random value every half period of `frequency`)
//     "frequency": 440,        Hz at the start, 20 ... 20000
//     "slide": -24,            semitones per second (exponential glide; -12: one octave down per s)
//     "duty": 0.5,             square only: fraction of the period that is high, 0.05 ... 0.95
//     "attack": 0.005,         seconds of linear rise from silence; above 0 (a sound that
//                              jumps to its level clicks)
//     "sustain": 0.05,         seconds at full level ...
//     "fade": 0,               ... falling linearly by this fraction of it (0 held, 1 to silence)
//     "decay": 0.1,            seconds of falling to silence, on a quadratic curve; above 0
//                              (a sound cut off at its level clicks)
//     "volume": 0.5,           peak level, above 0, at most 1 (1 is full scale)
//     "lowPass": 0,            Hz cut-off of a one-pole low-pass filter, 0 = off, else 20 ... 20000
//     "vibrato": { "depth": 0.5, "rate": 6, "delay": 0 },
//                              depth in semitones (above 0, at most 12), rate in Hz (above 0),
//                              delay in seconds; a sound without "vibrato" has none
//     "harmony": { "wave": "sine", "ratio": 2, "volume": 0.5, "duty": 0.5 },
//                              a second tone at `ratio` times the main frequency (0.125 ... 16),
//                              following its slide, vibrato and arpeggio; mixed as
//                              (main + volume * second) / (1 + volume), volume above 0; a sound
//                              without "harmony" has none
//     "arpeggio": { "steps": [0, 4, 7], "interval": 0.06, "repeat": false },
//                              semitone offsets taken in turn every `interval` seconds; without
//                              `repeat` the last step holds
//     "seed": 1                noise generator seed
//   }
//
// The length is attack + sustain + decay (at most 10 s), rounded to whole samples. The same file
// gives the same samples on every run.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/content/Limits.h"

namespace ember {

enum class Waveform { Square, Saw, Sine, Triangle, Noise };
/// Content names of Waveform: "square", "saw", "sine", "triangle", "noise".
inline std::span<const char* const> EnumNamesOf(Waveform) {
  static constexpr const char* names[] = {"square", "saw", "sine", "triangle", "noise"};
  return names;
}

/// What a `.sfx.json` file holds (see the top of this header for units and ranges).
struct SoundParameters {
  struct Vibrato {
    float depth = 0.0f;
    float rate = 6.0f;
    float delay = 0.0f;
    template <class V>
    void Reflect(V& v) {
      // A vibrato given in a file moves the pitch: at depth 0 or rate 0 it does nothing.
      v("depth", depth, Required(Above(0, 12)));
      v("rate", rate, Above(0, 50));
      v("delay", delay);
    }
  };
  struct Harmony {
    Waveform wave = Waveform::Sine;
    float ratio = 0.0f;
    float volume = 0.5f;
    float duty = 0.5f;
    template <class V>
    void Reflect(V& v) {
      v("wave", wave);
      v("ratio", ratio, Required(Between(0.125, 16)));  // 0, the default, is no harmony
      v("volume", volume);
      v("duty", duty);
    }
  };
  struct Arpeggio {
    std::vector<float> steps;
    float interval = 0.06f;
    bool repeat = false;
    template <class V>
    void Reflect(V& v) {
      v("steps", steps, Required);
      v("interval", interval);
      v("repeat", repeat);
    }
  };

  std::string about;
  Waveform wave = Waveform::Square;
  float frequency = 440.0f;
  float slide = 0.0f;
  float duty = 0.5f;
  float attack = 0.005f;
  float sustain = 0.05f;
  float fade = 0.0f;
  float decay = 0.1f;
  float volume = 0.5f;
  float lowPass = 0.0f;
  Vibrato vibrato;
  Harmony harmony;
  Arpeggio arpeggio;
  int seed = 1;

  template <class V>
  void Reflect(V& v) {
    v("about", about);
    v("wave", wave);
    v("frequency", frequency);
    v("slide", slide);
    v("duty", duty);
    v("attack", attack, Above(0, 10));
    v("sustain", sustain);
    v("fade", fade);
    v("decay", decay, Above(0, 10));
    // No level suits every sound: the mix of sounds and music rests on each one's.
    v("volume", volume, Required);
    v("lowPass", lowPass);
    v("vibrato", vibrato);
    v("harmony", harmony);
    v("arpeggio", arpeggio);
    v("seed", seed);
  }
};

/// Samples per second of every clip and of the mixer.
inline constexpr int kAudioSampleRate = 44100;

/// An empty string when `parameters` are within their ranges, else what is wrong, starting with
/// the JSON path of the field ("/vibrato/depth: ...").
std::string CheckSoundParameters(const SoundParameters& parameters);
/// Renders checked parameters to mono 16-bit PCM at kAudioSampleRate. Pure: the same parameters
/// give the same samples. Cost: linear in the length.
std::vector<std::int16_t> Synthesise(const SoundParameters& parameters);
/// Plays `samples` `pitch` times as fast (linear interpolation): pitch 2 halves the length and
/// raises the sound an octave. `pitch` is clamped to [AudioSource::kMinPitch, kMaxPitch].
std::vector<std::int16_t> Resample(std::span<const std::int16_t> samples, float pitch);
/// Length in samples of Resample(samples, pitch) for `count` samples, without resampling.
std::size_t ResampledLength(std::size_t count, float pitch);

}
