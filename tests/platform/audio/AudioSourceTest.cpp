// Sources and the headless output: what played, with which pitch, and for how long.

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace ember::test {
namespace {

// Drives sound sources through an engine stepped in frames of 1/60 s, then reads from the output
// how many plays it counted, which voices still sound and what it tells a device. The output is
// reached through a reference and not owned here, so its state can outlast a test: the constructor
// clears the counts, and the destructor stops the voices and clears the counts again. A test that
// changes anything else on the output puts that back itself.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() { output.ResetCounts(); }
  ~AudioSourceTest() override {
    output.StopAll();
    output.ResetCounts();
  }

  /// A source built as content builds it: fields set, then activated.
  AudioSource& MakeSource(const AudioClip& clip, bool playOnAwake = false, std::string name = "Speaker") {
    SceneObject& o = SceneObject::Create(std::move(name));
    // The object stays inactive while the source is added and filled in, because playOnAwake acts
    // at activation: the final SetActive(true) must find the clip and the flag already set.
    o.SetActive(false);
    auto& source = o.AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetPlayOnAwake(playOnAwake);
    o.SetActive(true);
    return source;
  }

  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
  AudioOutput& output = AudioOutput::Current();
  // 0.1 s at pitch 1: six frames of 1/60 s.
  AudioClip beep = AudioClip::FromSamples("test/beep", std::vector<std::int16_t>(4410, 1000));
};

TEST_F(AudioSourceTest, PlayIsCountedAndSoundsForTheClipLengthOverPitch) {
  AudioSource& source = MakeSource(beep);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(output.playsOf("test/beep"), 0);

  // The clip lasts 6 / pitch frames: 6 at pitch 1, 12 at 0.5 and 3 at 2. The two checks fall one
  // frame before and one frame after that end, which leaves room for rounding in the summed frame
  // times.
  struct Case {
    float pitch;
    int framesStillPlaying, framesEnded;
  } cases[] = {{1.0f, 5, 7}, {0.5f, 11, 13}, {2.0f, 2, 4}};
  int plays = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    source.SetPitch(c.pitch);
    source.Play();
    ++plays;
    EXPECT_EQ(output.playsOf("test/beep"), plays);
    EXPECT_EQ(output.recentPlays().back().pitch, c.pitch);
    engine.Run(c.framesStillPlaying);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(output.isPlaying("test/beep"));
    engine.Run(c.framesEnded - c.framesStillPlaying);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(output.isPlaying("test/beep"));
  }
  EXPECT_EQ(output.totalPlays(), 3);
}

TEST_F(AudioSourceTest, PlayRestartsStopSilencesAndLoopsLastUntilStopped) {
  AudioSource& source = MakeSource(beep);
  source.Play();
  engine.Run(4);
  source.Play();  // restart: one voice, counted twice, running from the second start
  EXPECT_EQ(output.voicesPlaying(), 1);
  EXPECT_EQ(output.playsOf("test/beep"), 2);
  // Nine frames have passed since the first start, more than the clip's six, but five since the
  // restart.
  engine.Run(5);
  EXPECT_TRUE(source.isPlaying()) << "the restart's clock counts from the restart";

  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(output.voicesPlaying(), 0);

  source.SetLoop(true);
  source.Play();
  // 600 frames are 10 s, a hundred lengths of the clip.
  engine.Run(600);
  EXPECT_TRUE(source.isPlaying()) << "a loop sounds until stopped";
  source.Stop();
  EXPECT_FALSE(output.isPlaying("test/beep"));

  // One-shots overlap with the source's play and with each other; Stop ends them all.
  source.SetLoop(false);
  source.Play();
  source.PlayOneShot(beep);
  source.PlayOneShot(beep, 0.5f);
  EXPECT_EQ(output.voicesPlaying(), 3);
  EXPECT_EQ(output.recentPlays().back().volume, 0.5f);
  source.Stop();
  EXPECT_EQ(output.voicesPlaying(), 0);
}

TEST_F(AudioSourceTest, ActivationStartsAndEndsTheSourcesSound) {
  AudioSource& awake = MakeSource(beep, true, "Awake");
  EXPECT_TRUE(awake.isPlaying()) << "playOnAwake plays on activation";
  awake.object().SetActive(false);
  EXPECT_FALSE(awake.isPlaying()) << "deactivation silences it";
  EXPECT_EQ(output.playsOf("test/beep"), 1);
  awake.Play();
  EXPECT_EQ(output.playsOf("test/beep"), 1) << "an inactive source does not play";
  awake.object().SetActive(true);
  EXPECT_EQ(output.playsOf("test/beep"), 2) << "a reactivated (pooled) object plays again";

  awake.SetEnabled(false);
  EXPECT_FALSE(awake.isPlaying());

  AudioSource& doomed = MakeSource(beep);
  doomed.SetLoop(true);
  doomed.Play();
  Destroy(doomed.object());
  engine.Tick();
  EXPECT_EQ(output.voicesPlaying(), 0) << "a destroyed source's loop ends";

  AudioSource& silent = MakeSource(AudioClip());
  silent.Play();
  EXPECT_FALSE(silent.isPlaying());
  // The three are the first source's two activations and the one play of the doomed loop.
  EXPECT_EQ(output.totalPlays(), 3) << "a source without a clip plays nothing";
}

TEST_F(AudioSourceTest, DeviceHearsWhatTheOutputPlays) {
  struct Recorder : AudioDevice {
    std::vector<std::string> calls;
    void Start(VoiceId, const AudioClip& clip, float volume, float pitch, bool loop, AudioBus) override {
      // Four characters of std::to_string keep two decimals below 10 and one from 10 on: 0.25
      // gives "0.25", 20 gives "20.0".
      calls.push_back("start " + clip.path() + " " + std::to_string(volume).substr(0, 4) + " " +
                      std::to_string(pitch).substr(0, 4) + (loop ? " loop" : ""));
    }
    void Stop(VoiceId) override { calls.push_back("stop"); }
    void SetVolume(VoiceId, float volume) override {
      calls.push_back("volume " + std::to_string(volume).substr(0, 4));
    }
  } device;
  output.SetDevice(&device);
  // Set before the play, so the start already carries 1 x 0.5 = 0.50; SetVolume(0.5) then sends
  // 0.5 x 0.5 = 0.25.
  output.SetMasterVolume(0.5f);
  AudioSource& source = MakeSource(beep);
  source.SetPitch(100.0f);
  source.Play();
  source.SetVolume(0.5f);
  source.Stop();
  // The device is a local of this test, so it comes off the output before it goes out of scope;
  // the fixture's StopAll runs later and would otherwise find a pointer to a dead object.
  output.SetDevice(nullptr);
  output.SetMasterVolume(1.0f);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"start test/beep 0.50 20.0", "volume 0.25", "stop"}))
      << "master volume scales every voice; pitch is clamped to 20";
}

}
}
