#pragma once
// The audio output that mixes, counts and times every play on the engine's unscaled clock, so a
// headless run (no device) answers what played and what still sounds exactly as a run with the
// SDL mixer plugged in (platform/sdl/SdlAudio.h) does.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace ember {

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

/// Which of the player's volumes a voice follows: effects and music are set apart in the settings.
enum class AudioBus { Effects, Music };

/// A device that makes plays heard (the SDL mixer). The output calls it on the main thread; it
/// does not decide how long a voice lasts, the output's clock does.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Starts `clip` at `pitch` (already clamped) and `volume` (0 ... 1, bus and master included).
  /// Music voices never give their channel to an effect, nor take one from it.
  virtual void Start(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop,
                     AudioBus bus) = 0;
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
  VoiceId Play(const AudioClip& clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false,
               AudioBus bus = AudioBus::Effects);
  void Stop(VoiceId voice);
  void StopAll();
  /// Changes a sounding voice's volume (0 ... 1).
  void SetVolume(VoiceId voice, float volume);
  bool IsPlaying(VoiceId voice) const;
  /// The level the device is given for a sounding voice: its volume x its bus x master; 0 for a
  /// voice that has ended.
  float heardVolume(VoiceId voice) const;

  /// Scales every voice (0 ... 1); 0 silences the device but plays are still tracked.
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);
  /// Scales the voices of one bus (0 ... 1), at once for those sounding; plays are still tracked.
  float busVolume(AudioBus bus) const { return busVolume_[static_cast<int>(bus)]; }
  void SetBusVolume(AudioBus bus, float volume);

  /// Plays of the clip at `path` started since the last ResetCounts.
  int playsOf(std::string_view path) const;
  int totalPlays() const { return totalPlays_; }
  /// Plays per clip path since the last ResetCounts, in the order the clips first played.
  std::span<const std::pair<std::string, int>> playCounts() const { return counts_; }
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
    AudioBus bus;
  };
  // The list of recent plays has its full size from the start, so that no play allocates.
  AudioOutput() { recent_.reserve(kRecentPlays); }
  bool Sounding(const Voice& voice) const;
  void Prune();
  const Voice* FindVoice(VoiceId id) const;
  float Heard(const Voice& voice) const { return voice.volume * busVolume(voice.bus) * masterVolume_; }
  void ResendVolumes() const;

  std::vector<Voice> voices_;
  std::vector<std::pair<std::string, int>> counts_;
  std::vector<PlayRecord> recent_;
  int totalPlays_ = 0;
  VoiceId nextVoice_ = 1;
  float masterVolume_ = 1.0f;
  float busVolume_[2] = {1.0f, 1.0f};
  AudioDevice* device_ = nullptr;
};

}
