// The SDL mixer device on SDL's dummy driver: it opens, plays, stops and closes without a sound
// card, and fails with a warning (not a crash) when no driver is there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Synth.h"
#include "platform/core/Core.h"
#include "platform/sdl/SdlAudio.h"

namespace ember::test {
namespace {

/// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_)
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> old_;
};

SoundParameters Blip() {
  SoundParameters p;
  p.sustain = 0.3f;
  return p;
}

TEST(SdlAudioTest, OpensOnTheDummyDriverAndPlaysPitchedChunks) {
  AudioDriver driver("dummy");
  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
  AudioOutput& output = AudioOutput::Current();
  ASSERT_TRUE(SdlAudio::Open({.channels = 4}));
  EXPECT_TRUE(SdlAudio::Open()) << "opening again keeps the open device";
  EXPECT_NE(output.device(), nullptr);

  AudioClip clip = AudioClip::FromParameters("test/blip", Blip());
  VoiceId first = output.Play(clip, 1.0f, 1.0f);
  output.Play(clip, 1.0f, 1.2f);
  output.Play(clip, 1.0f, 1.201f);  // rounds to the same pitch step as 1.2
  EXPECT_EQ(SdlAudio::cachedChunks(), 2u) << "one chunk per clip and pitch";
  EXPECT_EQ(SdlAudio::channelsPlaying(), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the mixer thread reads the chunks
  output.Stop(first);
  EXPECT_EQ(SdlAudio::channelsPlaying(), 2);

  for (int i = 0; i < 10; ++i) output.Play(clip, 0.3f, 1.0f);
  EXPECT_EQ(SdlAudio::channelsPlaying(), 4) << "more plays than channels take the oldest channels";
  EXPECT_EQ(output.voicesPlaying(), 12) << "the output still tracks every play";

  SdlAudio::Close();
  EXPECT_FALSE(SdlAudio::isOpen());
  EXPECT_EQ(output.device(), nullptr);
  EXPECT_EQ(SdlAudio::channelsPlaying(), 0);
  output.StopAll();
  output.ResetCounts();
}

TEST(SdlAudioTest, EffectsNeverTakeTheMusicsChannels) {
  AudioDriver driver("dummy");
  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
  AudioOutput& output = AudioOutput::Current();
  ASSERT_TRUE(SdlAudio::Open({.channels = 6}));  // four for music, two for effects
  AudioClip clip = AudioClip::FromParameters("test/blip", Blip());
  const VoiceId music = output.Play(clip, 1.0f, 1.0f, true, AudioBus::Music);
  for (int i = 0; i < 10; ++i) output.Play(clip, 0.3f, 1.0f);
  EXPECT_EQ(SdlAudio::channelsPlaying(), 3) << "the music plays on; the effects share their two channels";
  output.Stop(music);
  EXPECT_EQ(SdlAudio::channelsPlaying(), 2);
  SdlAudio::Close();
  output.StopAll();
  output.ResetCounts();
}

TEST(SdlAudioTest, WithoutADriverOpenWarnsAndPlaysStayTracked) {
  AudioDriver driver("no-such-driver");
  Engine engine;
  LogCapture log;
  EXPECT_FALSE(SdlAudio::Open());
  EXPECT_TRUE(log.Contains("sounds stay silent", LogLevel::Warning));
  EXPECT_EQ(AudioOutput::Current().device(), nullptr);

  AudioClip clip = AudioClip::FromParameters("test/blip", Blip());
  AudioOutput::Current().Play(clip);
  EXPECT_TRUE(AudioOutput::Current().isPlaying("test/blip"));
  SdlAudio::Close();  // harmless when nothing is open
  AudioOutput::Current().StopAll();
  AudioOutput::Current().ResetCounts();
}

}
}
