#pragma once
// The audio module: synthesised sound clips, the AudioSource component and the audio output
// that mixes, counts and times every play.
//
// Sounds are not recorded files: each is a small parameter file `content/resources/<path>.sfx.json`
// that the synthesiser turns into mono 16-bit PCM at 44 100 Hz, once per file. Content names a
// clip as "sound:SFX/hit". The output tracks every play on the engine's unscaled clock, so a
// headless run (no device) answers what played and what still sounds exactly as a run with the
// SDL mixer plugged in (platform/sdl/SdlAudio.h) does.
//
// The parameter file (every key optional; unknown keys are errors):
//
//   {
//     "about": "enemy hit: short bright blip",  free text
//     "wave": "square",        square | saw | sine | triangle | noise (noise: sample-and-hold,
//                              a new random value every half period of `frequency`)
//     "frequency": 440,        Hz at the start, 20 ... 20000
//     "slide": -24,            semitones per second (exponential glide; -12: one octave down per s)
//     "duty": 0.5,             square only: fraction of the period that is high, 0.05 ... 0.95
//     "attack": 0.005,         seconds of linear rise from silence
//     "sustain": 0.05,         seconds at full level ...
//     "fade": 0,               ... falling linearly by this fraction of it (0 held, 1 to silence)
//     "decay": 0.1,            seconds of falling to silence, on a quadratic curve
//     "volume": 0.5,           peak level, 0 ... 1 (1 is full scale)
//     "lowPass": 0,            Hz cut-off of a one-pole low-pass filter, 0 = off, else 20 ... 20000
//     "vibrato": { "depth": 0, "rate": 6, "delay": 0 },
//                              depth in semitones (0 ... 12), rate in Hz, delay in seconds
//     "harmony": { "wave": "sine", "ratio": 0, "volume": 0.5, "duty": 0.5 },
//                              a second tone at `ratio` times the main frequency (0 = none,
//                              else 0.125 ... 16), following its slide, vibrato and arpeggio;
//                              mixed as (main + volume * second) / (1 + volume)
//     "arpeggio": { "steps": [0, 4, 7], "interval": 0.06, "repeat": false },
//                              semitone offsets taken in turn every `interval` seconds; without
//                              `repeat` the last step holds
//     "seed": 1                noise generator seed
//   }
//
// The length is attack + sustain + decay (at most 10 s), rounded to whole samples. The same file
// gives the same samples on every run.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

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
      v("depth", depth);
      v("rate", rate);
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
      v("ratio", ratio);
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
      v("steps", steps);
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
    v("attack", attack);
    v("sustain", sustain);
    v("fade", fade);
    v("decay", decay);
    v("volume", volume);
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

/// A synthesised sound: a shared, immutable block of samples. Cheap to copy; an empty clip
/// plays nothing.
class AudioClip {
 public:
  static constexpr std::string_view kRefPrefix = "sound:";

  AudioClip() = default;
  /// The clip of resource `path` ("SFX/hit" is content/resources/SFX/hit.sfx.json) in the
  /// current content folder, synthesised on first use and cached by file. On failure returns an
  /// empty clip and sets `error` (naming the file and the JSON path). Thread-safe.
  static AudioClip FromStore(std::string_view path, std::string& error);
  /// As FromStore, but throws ContentError.
  static AudioClip Load(std::string_view path);
  /// A clip of given samples (kAudioSampleRate, mono) named `name`; not cached.
  static AudioClip FromSamples(std::string name, std::vector<std::int16_t> samples);
  /// Checks and synthesises `parameters` under `name` (throws ContentError for bad values); not cached.
  static AudioClip FromParameters(std::string name, const SoundParameters& parameters);
  /// Forgets every cached clip (clips already handed out stay valid).
  static void ClearCache();

  /// Resource path ("SFX/hit"), or the name given to FromSamples; empty for an empty clip.
  std::string path() const;
  explicit operator bool() const { return data_ != nullptr; }
  std::span<const std::int16_t> samples() const;
  /// Seconds at pitch 1.
  double length() const { return static_cast<double>(samples().size()) / kAudioSampleRate; }
  /// The same block of samples (two loads of one path are equal).
  bool operator==(const AudioClip& other) const { return data_ == other.data_; }
  /// Identity of the sample block, for caches keyed by clip; stable while any copy lives.
  const void* id() const { return data_.get(); }

  struct Data;  // opaque: the name and the samples

 private:
  explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;
};

/// One started play, as the output recorded it.
struct PlayRecord {
  std::string path;
  /// Engine unscaled time (s) at the start.
  double time = 0.0;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
};

using VoiceId = std::uint64_t;

/// A device that makes plays heard (the SDL mixer). The output calls it on the main thread; it
/// does not decide how long a voice lasts, the output's clock does.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Starts `clip` at `pitch` (already clamped) and `volume` (0 ... 1, master included).
  virtual void Start(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
  /// Silences a voice; voices that already ended or were never heard are ignored.
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
};

/// The process's audio output: starts and stops voices, keeps each voice's span on the engine's
/// unscaled clock (a clip of L seconds at pitch p sounds for L / p seconds; a loop until
/// stopped), counts plays per clip, and forwards everything to the device when one is plugged
/// in. Without a device nothing is heard and everything else behaves the same. Main thread only.
class AudioOutput {
 public:
  /// The one output of the process (always exists).
  static AudioOutput& Current();

  /// Starts a voice of `clip`; 0 (and nothing counted) for an empty clip.
  VoiceId Play(const AudioClip& clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false);
  void Stop(VoiceId voice);
  void StopAll();
  /// Changes a sounding voice's volume (0 ... 1).
  void SetVolume(VoiceId voice, float volume);
  bool IsPlaying(VoiceId voice) const;

  /// Scales every voice (0 ... 1); 0 silences the device but plays are still tracked.
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);

  /// Plays of the clip at `path` started since the last ResetCounts.
  int playsOf(std::string_view path) const;
  int totalPlays() const { return totalPlays_; }
  /// Whether some voice of the clip at `path` still sounds.
  bool isPlaying(std::string_view path) const;
  /// Voices sounding now.
  int voicesPlaying() const;
  /// The latest plays, oldest first (at most kRecentPlays).
  std::span<const PlayRecord> recentPlays() const { return recent_; }
  /// Forgets counts and recent plays (voices keep sounding).
  void ResetCounts();

  /// Plugs a device in (not owned; null unplugs it). Voices sounding now are not moved to it.
  void SetDevice(AudioDevice* device) { device_ = device; }
  AudioDevice* device() const { return device_; }

  static constexpr std::size_t kRecentPlays = 256;

 private:
  struct Voice {
    VoiceId id;
    std::string path;
    double start;
    double duration;  // seconds; infinity while looping
    float volume;
  };
  AudioOutput() = default;
  bool Sounding(const Voice& voice) const;
  void Prune();
  const Voice* FindVoice(VoiceId id) const;

  std::vector<Voice> voices_;
  std::vector<std::pair<std::string, int>> counts_;
  std::vector<PlayRecord> recent_;
  int totalPlays_ = 0;
  VoiceId nextVoice_ = 1;
  float masterVolume_ = 1.0f;
  AudioDevice* device_ = nullptr;
};

/// Plays a clip from a scene object. Its voice stops when the source is disabled, its object
/// deactivated or destroyed. Sources that are not active and enabled do not play.
class AudioSource final : public Component {
 public:
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 20.0f;

  template <class V>
  void Reflect(V& v) {
    v("clip", clip_);
    v("volume", volume_);
    v("pitch", pitch_);
    v("loop", loop_);
    v("playOnAwake", playOnAwake_);
  }

  /// Plays when `playOnAwake` is set, each time the source becomes active (pooled copies replay).
  void OnEnable() override;
  void OnDisable() override;

  const AudioClip& clip() const { return clip_; }
  void SetClip(AudioClip clip) { clip_ = std::move(clip); }
  /// 0 ... 1; applies to the sounding voice at once.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  /// Playback rate (1 normal, 2 an octave up and half as long); taken by the next Play.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch) { pitch_ = pitch; }
  /// Taken by the next Play.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  /// Plays the clip from its beginning, cutting off this source's previous play.
  void Play();
  /// Plays `clip` once at this source's pitch, on top of whatever the source plays.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  /// Silences the source, one-shots included.
  void Stop();
  /// Whether the voice started by the last Play still sounds (one-shots not counted).
  bool isPlaying() const;

 private:
  AudioClip clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;

  VoiceId voice_ = 0;
  std::vector<VoiceId> oneShots_;
};

}
