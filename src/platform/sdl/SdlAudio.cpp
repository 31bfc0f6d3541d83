#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace ember {
namespace {

constexpr int kPitchSteps = 200;  // per unit of pitch: 0.5 % steps, below what the ear tells apart
// The first channels are music's: a swarm of effects never cuts a piece off, and a cross-fade
// (two pieces of two layers each) always finds room.
constexpr int kMusicChannels = 4;
constexpr int kEffectsGroup = 1;
constexpr int kMusicGroup = 2;

/// A clip resampled for one pitch, in the device's format (stereo 16-bit at 44 100 Hz).
struct Chunk {
  AudioClip clip;  // keeps the clip alive, so its id is not reused while the entry exists
  std::vector<std::int16_t> frames;
  Mix_Chunk* chunk = nullptr;  // does not own `frames`
};

class MixerDevice final : public AudioDevice {
 public:
  explicit MixerDevice(int channels) : channelVoice_(static_cast<std::size_t>(channels), 0) {
    musicChannels_ = channels > kMusicChannels ? kMusicChannels : 0;
    if (musicChannels_ > 0) Mix_GroupChannels(0, musicChannels_ - 1, kMusicGroup);
    Mix_GroupChannels(musicChannels_, channels - 1, kEffectsGroup);
  }

  ~MixerDevice() override {
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry->chunk);
  }

  void Start(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop,
             AudioBus bus) override {
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return;
    int channel = bus == AudioBus::Music && musicChannels_ > 0
                      ? FreeChannel(0, musicChannels_, kMusicGroup)
                      : FreeChannel(musicChannels_, Channels(), kEffectsGroup);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    // Volume first, so the first mixed buffer is already at the voice's level.
    Mix_Volume(channel, ToMixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
      Log::Debug(std::string("audio: cannot play ") + clip.path() + ": " + Mix_GetError());
      return;
    }
    channelVoice_[static_cast<std::size_t>(channel)] = voice;
  }

  void Stop(VoiceId voice) override {
    if (int channel = ChannelOf(voice); channel >= 0) {
      Mix_HaltChannel(channel);
      channelVoice_[static_cast<std::size_t>(channel)] = 0;
    }
  }

  void SetVolume(VoiceId voice, float volume) override {
    if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
  }

  std::size_t chunkCount() const { return chunks_.size(); }

 private:
  static int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  /// The channel still sounding `voice`, or -1 (ended, or its channel was taken).
  int ChannelOf(VoiceId voice) const {
    for (std::size_t i = 0; i < channelVoice_.size(); ++i)
      if (channelVoice_[i] == voice) return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
    return -1;
  }

  int Channels() const { return static_cast<int>(channelVoice_.size()); }

  /// A silent channel of [from, to), else the oldest of `group`.
  int FreeChannel(int from, int to, int group) const {
    for (int i = from; i < to; ++i)
      if (!Mix_Playing(i)) return i;
    return Mix_GroupOldest(group);
  }

  Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) {
    const long step = std::max(1L, std::lround(pitch * kPitchSteps));
    auto key = std::make_pair(clip.id(), step);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk;

    auto entry = std::make_unique<Chunk>();
    entry->clip = clip;
    std::vector<std::int16_t> mono = Resample(clip.samples(), static_cast<float>(step) / kPitchSteps);
    if (mono.empty()) return nullptr;
    entry->frames.resize(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) entry->frames[2 * i] = entry->frames[2 * i + 1] = mono[i];
    entry->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(entry->frames.data()),
                                     static_cast<Uint32>(entry->frames.size() * sizeof(std::int16_t)));
    if (!entry->chunk) {
      Log::Warning(std::string("audio: cannot make a chunk for ") + clip.path() + ": " + Mix_GetError());
      return nullptr;
    }
    return chunks_.emplace(key, std::move(entry)).first->second->chunk;
  }

  std::vector<VoiceId> channelVoice_;  // the voice each channel was last given
  int musicChannels_ = 0;              // channels [0, musicChannels_) play only music
  std::map<std::pair<const void*, long>, std::unique_ptr<Chunk>> chunks_;
};

std::unique_ptr<MixerDevice>& Device() {
  static std::unique_ptr<MixerDevice> device;
  return device;
}

}

bool SdlAudio::Open(const Options& options) {
  if (Device()) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: SDL audio is unavailable (") + SDL_GetError() + "); sounds stay silent");
    return false;
  }
  // allowed_changes 0: SDL converts to the hardware, so the chunks' format is always ours.
  if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, 2, options.bufferFrames, nullptr, 0) != 0) {
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Warning(std::string("audio: no sound device (driver ") + (driver ? driver : "none") + ": " +
                 Mix_GetError() + "); sounds stay silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const int channels = Mix_AllocateChannels(std::max(1, options.channels));
  Device() = std::make_unique<MixerDevice>(channels);
  AudioOutput::Current().SetDevice(Device().get());
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Debug(std::string("audio: mixer open on the ") + (driver ? driver : "?") + " driver, " +
             std::to_string(channels) + " channels");
  return true;
}

void SdlAudio::Close() {
  if (!Device()) return;
  AudioOutput& output = AudioOutput::Current();
  if (output.device() == Device().get()) output.SetDevice(nullptr);
  Device().reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::isOpen() {
  return Device() != nullptr;
}

std::size_t SdlAudio::cachedChunks() {
  return Device() ? Device()->chunkCount() : 0;
}

int SdlAudio::channelsPlaying() {
  return Device() ? Mix_Playing(-1) : 0;
}

}
