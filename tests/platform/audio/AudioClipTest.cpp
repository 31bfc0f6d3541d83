// Clips from the resource store: the .sfx.json format, the cache, the errors, and the game's
// own sound bank.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Core.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

// Creates the folders first, because a stream does not. An existing file is overwritten, which
// lets one path serve many texts, and the stream is closed on return, so the file can be read at
// once.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Works on a store in a temporary folder that holds one good sound. AudioClip is called through
// static functions without being handed the Content, yet it reads from this store, so a Content
// must exist before a clip is loaded.
class AudioClipTest : public ::testing::Test {
 protected:
  AudioClipTest() {
    Write(
        dir / "resources/SFX/blip.sfx.json",
        R"({"about": "test blip", "wave": "triangle", "frequency": 660, "volume": 0.5, "attack": 0.005, "sustain": 0.085, "decay": 0.01,
              "arpeggio": {"steps": [0, 7]}})");
    content = std::make_unique<Content>(dir.path());
  }
  // The clip cache is static and would carry this folder's sounds into later tests.
  ~AudioClipTest() override { AudioClip::ClearCache(); }

  // Puts the text under the same path each time and clears the cache, so an earlier result for
  // SFX/bad cannot answer for the new text. Returns the message that came with the refused clip.
  std::string ErrorOf(const std::string& fileText) {
    Write(dir / "resources/SFX/bad.sfx.json", fileText);
    AudioClip::ClearCache();
    std::string error;
    AudioClip clip = AudioClip::FromStore("SFX/bad", error);
    EXPECT_FALSE(clip) << "a bad file gives no clip";
    return error;
  }

  TempDir dir;
  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
  std::unique_ptr<Content> content;
};

TEST_F(AudioClipTest, LoadsOncePerPathAndComesThroughContentAsSoundReference) {
  AudioClip first = AudioClip::Load("SFX/blip");
  ASSERT_TRUE(first);
  EXPECT_EQ(first.path(), "SFX/blip");
  // attack 0.005 + sustain 0.085 + decay 0.01 is 0.1 s, which at 44100 samples a second makes 4410
  // samples.
  EXPECT_EQ(first.samples().size(), 4410u);
  EXPECT_TRUE(AudioClip::Load("SFX/blip") == first) << "the cache hands out the same samples";

  content->BuildFromJson(Json::parse(R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "sound:SFX/blip", "volume": 0.5, "pitch": 1.5, "loop": true, "playOnAwake": false}]}]})"),
                         "test scene", engine.activeScene());
  auto* source = Find("Speaker")->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->clip() == first);
  EXPECT_EQ(source->volume(), 0.5f);
  EXPECT_EQ(source->pitch(), 1.5f);
  EXPECT_TRUE(source->loop());
  // The clip is set to loop but not to play on awake, so it must still be silent.
  EXPECT_FALSE(source->isPlaying());

  Json out = Json::object();
  // Writing has to give back the prefixed path, not the samples, or a saved scene could not name
  // its sound again.
  TypeRegistry::Of(*source).write(*source, out);
  EXPECT_EQ(out["clip"], "sound:SFX/blip") << "written back as it was read";
}

// Each text is paired with a part of the message it must give. The syntax error's column counts
// from 1: in the text with the trailing comma, the closing brace is character 16. The length case
// leaves decay out, so its 12.1 s is 6 + 6 plus a default decay of 0.1.
TEST_F(AudioClipTest, BadParameterFilesNameTheFileThePlaceAndTheProblem) {
  struct Case {
    const char* text;
    // Looked for anywhere in the message, so it may stop before the message's end.
    const char* expected;
  } cases[] = {
      {R"({"volume": 0.5, "wave": "square", "frequncy": 440})",
       "resources/SFX/bad.sfx.json: unknown field \"frequncy\""},
      {R"({"volume": 0.5, "wave": "organ"})",
       "resources/SFX/bad.sfx.json: /wave: expected one of square, saw, sine"},
      {R"({"volume": 0.5, "frequency": "high"})",
       "resources/SFX/bad.sfx.json: /frequency: expected a number"},
      {R"({"volume": 0.5, "wave": "sine", "decay": 0.2})",
       "resources/SFX/bad.sfx.json: /frequency: required field left out"},
      {R"({"volume": 0.5, "frequency": 5})",
       "resources/SFX/bad.sfx.json: /frequency: 5 is outside 20 ... 20000"},
      {R"({"volume": 0.5, "vibrato": {"depth": 30}})",
       "resources/SFX/bad.sfx.json: /vibrato/depth: expected a number above 0 and at most 12"},
      {R"({"volume": 0.5, "arpeggio": {"steps": [0, 99]}})",
       "resources/SFX/bad.sfx.json: /arpeggio/steps/1: 99 is outside"},
      {R"({"volume": 0.5, "harmony": {"ratio": 40}})",
       "resources/SFX/bad.sfx.json: /harmony/ratio: expected a number from 0.125 to 16"},
      // A harmony or an arpeggio given is heard: without its ratio or steps, or at volume 0, it is not.
      {R"({"volume": 0.5, "harmony": {"wave": "sine", "volume": 0.3}})",
       "resources/SFX/bad.sfx.json: /harmony/ratio: required field left out"},
      {R"({"volume": 0.5, "harmony": {"ratio": 2, "volume": 0}})",
       "resources/SFX/bad.sfx.json: /harmony/volume: 0 is silent"},
      {R"({"volume": 0.5, "arpeggio": {"interval": 0.05}})",
       "resources/SFX/bad.sfx.json: /arpeggio/steps: required field left out"},
      // A vibrato given moves the pitch.
      {R"({"volume": 0.5, "vibrato": {"rate": 5}})",
       "resources/SFX/bad.sfx.json: /vibrato/depth: required field left out"},
      {R"({"volume": 0.5, "vibrato": {"depth": 0.5, "rate": 0}})",
       "resources/SFX/bad.sfx.json: /vibrato/rate: expected a number above 0"},
      // No level suits every sound.
      {R"({"wave": "sine", "frequency": 440})",
       "resources/SFX/bad.sfx.json: /volume: required field left out"},
      // A sound that jumps to or from its level clicks.
      {R"({"volume": 0.5, "attack": 0, "sustain": 0.1})",
       "resources/SFX/bad.sfx.json: /attack: expected a number above 0"},
      {R"({"volume": 0.5, "sustain": 0.1, "decay": 0})",
       "resources/SFX/bad.sfx.json: /decay: expected a number above 0"},
      {R"({"volume": 0.5, "attack": 6, "sustain": 6})", "attack + sustain + decay is 12.1 s"},
      {R"({"volume": 0})", "resources/SFX/bad.sfx.json: /volume: 0 is silent"},
      {R"({"volume": 0.5,})", "resources/SFX/bad.sfx.json: line 1, column 16: syntax error"},
      {R"([1, 2])", "resources/SFX/bad.sfx.json: expected an object, found a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // ErrorOf runs a second time only when the check fails, to print the whole message; it
    // rewrites the file and so gives the same answer.
    EXPECT_NE(ErrorOf(c.text).find(c.expected), std::string::npos) << ErrorOf(c.text);
  }

  std::string error;
  EXPECT_FALSE(AudioClip::FromStore("SFX/none", error));
  EXPECT_EQ(error, "resources/SFX/none.sfx.json: no such sound in the resource store");
  EXPECT_FALSE(AudioClip::FromStore("../outside", error)) << "paths stay inside the store";

  // Through the content loader: the scene's place, then the sound file's.
  Write(dir / "resources/SFX/bad.sfx.json", R"({"decay": -1})");
  // The file has just been rewritten without ErrorOf, so the cache must be cleared by hand.
  AudioClip::ClearCache();
  try {
    content->BuildFromJson(Json::parse(R"({"objects": [{"name": "S", "components": [
        {"type": "AudioSource", "clip": "sound:SFX/bad"}]}]})"),
                           "scenes/Test.json", engine.activeScene());
    // Without this line, a loader that threw nothing would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // The exception names the scene as its file, while its text leads from the component's clip
    // field on to the sound file and the field inside it.
    EXPECT_EQ(e.file(), "scenes/Test.json");
    EXPECT_NE(
        std::string(e.what()).find("/clip: resources/SFX/bad.sfx.json: /decay: expected a number above 0"),
        std::string::npos)
        << e.what();
  }
}

// Checks the sounds in the default content root, not a temporary one. Any .sfx.json added to that
// folder is tested without a change here.
TEST(SoundBankTest, EveryEffectLoadsShortAndUnclipped) {
  Engine engine;
  Content content(Content::DefaultRoot());
  int effects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(content.root() / "resources/SFX")) {
    std::string file = entry.path().filename().string();
    if (!file.ends_with(".sfx.json")) continue;
    // Turns a file name into a store path: blip.sfx.json becomes SFX/blip. The ends_with check
    // above keeps the subtraction from going below zero.
    std::string path = "SFX/" + file.substr(0, file.size() - std::string(".sfx.json").size());
    SCOPED_TRACE(path);
    AudioClip clip = AudioClip::Load(path);
    EXPECT_LE(clip.length(), 0.6);
    int peak = 0;
    // Widened to int before abs, so that a 16-bit sample of -32768 would give 32768 and count as
    // clipped.
    for (auto v : clip.samples()) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LT(peak, 32767) << "clipped";
    // About 9 percent of full scale.
    EXPECT_GT(peak, 3000) << "too quiet to hear";
    ++effects;
  }
  // Guards the loop itself: with an empty folder, or a changed file suffix, no sound would be
  // checked and the test would still pass.
  EXPECT_GE(effects, 11);
  // There is no fixture here to do it, and the cache outlives this Content.
  AudioClip::ClearCache();
}

}
}
