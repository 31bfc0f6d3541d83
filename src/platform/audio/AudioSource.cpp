/*
 * Ties a scene object's sounds to the shared AudioOutput by remembering voice ids: one for the
 * main play, a list for one-shots. Enabling may start the main voice, and disabling stops them
 * all.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(AudioSource);

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume;
  if (voice_) AudioOutput::Current().SetVolume(voice_, volume);
}

void AudioSource::Play() {
  AudioOutput& output = AudioOutput::Current();
  if (voice_) output.Stop(voice_);
  // Cleared before the early return, so a refused Play leaves no stale id behind.
  voice_ = 0;
  if (!clip_ || !isActiveAndEnabled()) return;
  voice_ = output.Play(clip_, volume_, pitch_, loop_);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
  if (!clip || !isActiveAndEnabled()) return;
  AudioOutput& output = AudioOutput::Current();
  // Ids of ended one-shots are dropped here, or the list would grow with each call until Stop.
  std::erase_if(oneShots_, [&output](VoiceId v) { return !output.IsPlaying(v); });
  oneShots_.push_back(output.Play(clip, volume_ * volumeScale, pitch_, false));
}

void AudioSource::Stop() {
  AudioOutput& output = AudioOutput::Current();
  if (voice_) output.Stop(voice_);
  voice_ = 0;
  for (VoiceId v : oneShots_) output.Stop(v);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  return voice_ && AudioOutput::Current().IsPlaying(voice_);
}

}
