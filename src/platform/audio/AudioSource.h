#pragma once
// The component that plays a clip from a scene object.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"

namespace ember {

/// Plays a clip from a scene object. Its voice stops when the source is disabled, its object
/// deactivated or destroyed. Sources that are not active and enabled do not play.
class AudioSource final : public Component {
 public:
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 20.0f;

  template <class V>
  void Reflect(V& v) {
    v("clip", clip_, Required);
    v("volume", volume_, Above(0, 1));  // a source is there to be heard
    v("pitch", pitch_, Between(kMinPitch, kMaxPitch));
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
