/*
 * Keeps each play as a voice with a start time and a duration on Time::unscaledTime, so whether it
 * still sounds is worked out from the clock and not asked of the device. Play records the voice
 * and its counts first and then tells the device, if one is plugged in. The volume setters store
 * the clamped level and then send the product of voice, bus and master. Ended voices stay in the
 * list until the next Play prunes them, which is why the queries test the clock as well as the
 * list.
 */
#include "platform/audio/AudioOutput.h"

#include <algorithm>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Time.h"

namespace ember {

AudioOutput& AudioOutput::Current() {
  // Never destroyed: components may stop their voices while static objects are torn down.
  static AudioOutput* output = new AudioOutput();
  return *output;
}

bool AudioOutput::Sounding(const Voice& voice) const {
  // A voice that starts after now belongs to an earlier engine's clock: it has ended.
  const double now = Time::unscaledTime;
  // The end is exclusive: a 2 s voice started at 10 sounds at 11.9 but no longer at 12. A loop's
  // infinite duration keeps the second test true until Stop erases the voice.
  return now >= voice.start && now < voice.start + voice.duration;
}

void AudioOutput::Prune() {
  std::erase_if(voices_, [this](const Voice& v) { return !Sounding(v); });
}

const AudioOutput::Voice* AudioOutput::FindVoice(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

VoiceId AudioOutput::Play(const AudioClip& clip, float volume, float pitch, bool loop, AudioBus bus) {
  if (!clip) return 0;
  Prune();
  // Clamped before the duration is computed, so the clock and the device work from the same pitch.
  pitch = std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
  volume = std::clamp(volume, 0.0f, 1.0f);
  const VoiceId id = nextVoice_++;
  const double seconds =
      static_cast<double>(ResampledLength(clip.samples().size(), pitch)) / kAudioSampleRate;
  std::string path = clip.path();
  voices_.push_back(
      {id, path, Time::unscaledTime, loop ? std::numeric_limits<double>::infinity() : seconds, volume, bus});

  ++totalPlays_;
  auto count = std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == path; });
  if (count == counts_.end())
    counts_.emplace_back(path, 1);
  else
    ++count->second;
  // Dropping the oldest record before adding keeps the list within the capacity reserved in the
  // constructor.
  if (recent_.size() == kRecentPlays) recent_.erase(recent_.begin());
  recent_.push_back({std::move(path), Time::unscaledTime, volume, pitch, loop});

  if (device_) device_->Start(id, clip, Heard(voices_.back()), pitch, loop, bus);
  return id;
}

void AudioOutput::Stop(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  // A voice that has ended but was not pruned is still passed on, which the device must ignore. Id
  // 0 matches nothing, since ids start at 1.
  voices_.erase(it);
  if (device_) device_->Stop(voice);
}

void AudioOutput::StopAll() {
  if (device_)
    for (const Voice& v : voices_) device_->Stop(v.id);
  voices_.clear();
}

void AudioOutput::SetVolume(VoiceId voice, float volume) {
  for (Voice& v : voices_)
    if (v.id == voice) {
      v.volume = std::clamp(volume, 0.0f, 1.0f);
      if (device_ && Sounding(v)) device_->SetVolume(voice, Heard(v));
    }
}

bool AudioOutput::IsPlaying(VoiceId voice) const {
  const Voice* v = FindVoice(voice);
  return v && Sounding(*v);
}

float AudioOutput::heardVolume(VoiceId voice) const {
  const Voice* v = FindVoice(voice);
  return v && Sounding(*v) ? Heard(*v) : 0.0f;
}

void AudioOutput::ResendVolumes() const {
  if (device_)
    for (const Voice& v : voices_)
      if (Sounding(v)) device_->SetVolume(v.id, Heard(v));
}

void AudioOutput::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  ResendVolumes();
}

void AudioOutput::SetBusVolume(AudioBus bus, float volume) {
  // The enum value is the index, so a further bus needs a larger busVolume_ array.
  busVolume_[static_cast<int>(bus)] = std::clamp(volume, 0.0f, 1.0f);
  ResendVolumes();
}

int AudioOutput::playsOf(std::string_view path) const {
  for (const auto& [p, n] : counts_)
    if (p == path) return n;
  return 0;
}

bool AudioOutput::isPlaying(std::string_view path) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.path == path && Sounding(v); });
}

int AudioOutput::voicesPlaying() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return Sounding(v); }));
}

void AudioOutput::ResetCounts() {
  counts_.clear();
  recent_.clear();
  // nextVoice_ is left alone: starting it again could give a new voice the id of one still
  // sounding.
  totalPlays_ = 0;
}

}
