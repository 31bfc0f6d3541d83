// Scores: rendered to exactly their bars, the same every time, seamless at the loop, and read
// with clear content errors. The shipped pieces stay under full scale and loop without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/audio/Score.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

Json Piece(float bpm, int bars, Json notes, Json instrument = Json::object()) {
  if (instrument.empty()) instrument = {{"wave", "sine"}, {"attack", 0.001}, {"decay", 0.05}, {"volume", 0.5}};
  return {{"bpm", bpm},
          {"bars", bars},
          {"beatsPerBar", 4},
          {"stepsPerBeat", 4},
          {"tracks", Json::array({{{"name", "lead"}, {"instrument", instrument}, {"notes", notes}}})}};
}

/// Writes mono 16-bit samples as a WAV file, for listening to a piece.
void WriteWav(const std::filesystem::path& file, std::span<const std::int16_t> s) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
  out << "RIFF";
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(kAudioSampleRate), u32(kAudioSampleRate * 2), u16(2), u16(16);
  out << "data";
  u32(bytes);
  out.write(reinterpret_cast<const char*>(s.data()), bytes);
}

int Peak(std::span<const std::int16_t> s, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

TEST(ScoreTest, RendersExactlyItsBarsTheSameEveryTime) {
  struct Case {
    float bpm;
    int bars;
  } cases[] = {{120, 1}, {132, 8}, {76, 3}, {97, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpm << " bpm, " << c.bars << " bars");
    const Score score = ReadScore(Piece(c.bpm, c.bars, {"C4:2", "r:2", "E4+G4:4@0.5", "A3:8"}), "test");
    const auto samples = RenderScore(score);
    EXPECT_EQ(samples.size(), std::size_t(std::llround(c.bars * 4 * 60.0 / c.bpm * kAudioSampleRate)));
    EXPECT_EQ(samples, RenderScore(score));
    EXPECT_GT(Peak(samples, 0, samples.size()), 1000) << "the notes sound";
  }
}

TEST(ScoreTest, NotesStartOnTheirStepsAndTailsWrapToTheStart) {
  // One bar at 150 bpm: a step is 0.1 s. A note on the last step with a 0.5 s decay rings past
  // the end; the loop carries it round to the start, before the rest there ends.
  Json instrument = {{"wave", "sine"}, {"attack", 0.001}, {"decay", 0.5}, {"volume", 0.5}};
  const Score score = ReadScore(Piece(150, 1, {"r:15", "A4"}, instrument), "test");
  const auto samples = RenderScore(score);
  const std::size_t step = kAudioSampleRate / 10;
  ASSERT_EQ(samples.size(), 16 * step);
  // The note sounds 0.1 + 0.5 s: its last 0.5 s (5 steps) land at the start, then silence.
  EXPECT_EQ(Peak(samples, 5 * step + 1, 15 * step - 1), 0) << "silence until the note's step";
  EXPECT_GT(Peak(samples, 15 * step, 16 * step), 8000);
  EXPECT_GT(Peak(samples, 0, step / 2), 1000) << "the tail goes on at the start";
  // Seamless: the last sample runs into the first as neighbouring samples do.
  const int across = std::abs(samples.back() - samples.front());
  int largest = 0;
  for (std::size_t i = 15 * step; i + 1 < samples.size(); ++i)
    largest = std::max(largest, std::abs(samples[i + 1] - samples[i]));
  EXPECT_LE(across, largest);
}

TEST(ScoreTest, MalformedScoresAreContentErrorsNamingThePath) {
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* where;
    const char* says;
  } cases[] = {
      {"tempo", [](Json& j) { j["bpm"] = 0; }, "/bpm", "outside 30 ... 300"},
      {"bars", [](Json& j) { j["bars"] = 100; }, "/bars", "outside 1 ... 64"},
      {"too long", [](Json& j) { j["bpm"] = 30, j["bars"] = 64; }, "/bars", "at most 180 s"},
      {"no tracks", [](Json& j) { j["tracks"] = Json::array(); }, "/tracks", "at least one track"},
      {"wrong type", [](Json& j) { j["tracks"][0]["notes"] = "C4"; }, "/tracks/0/notes", "expected a list"},
      {"unknown key", [](Json& j) { j["tempo"] = 120; }, "", "tempo"},
      {"pitch", [](Json& j) { j["tracks"][0]["notes"][1] = "H4"; }, "/tracks/0/notes/1", "is not a note"},
      {"length", [](Json& j) { j["tracks"][0]["notes"][0] = "C4:0"; }, "/tracks/0/notes/0", "whole number"},
      {"volume", [](Json& j) { j["tracks"][0]["notes"][0] = "C4@2"; }, "/tracks/0/notes/0",
       "above 0, at most 1"},
      {"silent note", [](Json& j) { j["tracks"][0]["notes"][0] = "C4@0."; }, "/tracks/0/notes/0",
       "is a rest"},
      {"too low", [](Json& j) { j["tracks"][0]["notes"][0] = "C0:4"; }, "/tracks/0/notes/0",
       "20 ... 20000 Hz"},
      {"pattern", [](Json& j) { j["tracks"][0]["notes"] = {"C4:3"}; }, "/tracks/0/notes", "do not divide"},
      {"no notes", [](Json& j) { j["tracks"][0]["notes"] = Json::array(); }, "/tracks/0/notes",
       "at least one"},
      {"instrument", [](Json& j) { j["tracks"][0]["instrument"]["decay"] = -1; },
       "/tracks/0/instrument/decay", "above 0"},
      {"note pitch in instrument", [](Json& j) { j["tracks"][0]["instrument"]["frequency"] = 440; },
       "/tracks/0/instrument/frequency", "each note gives"},
      {"long note", [](Json& j) { j["bars"] = 16, j["tracks"][0]["notes"] = {"C4:256"}; },
       "/tracks/0/notes/0", "at most 10 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json j = Piece(120, 1, {"C4:4", "E4:4", "G4:4", "r:4"});
    c.spoil(j);
    try {
      ReadScore(j, "resources/Music/Bad.score.json");
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "resources/Music/Bad.score.json");
      if (*c.where) {
        EXPECT_EQ(e.where(), c.where) << e.what();
      }
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(ScoreTest, LoadsFromTheStoreOnAWorkerOnceAndReportsBadFiles) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "resources/Music");
  std::ofstream(dir.path() / "resources/Music/Tune.score.json") << Piece(120, 1, {"C4:16"}).dump();
  std::ofstream(dir.path() / "resources/Music/Broken.score.json") << R"({"bpm": 120, "bars": )";
  Content content(dir.path());
  MusicLoad::ClearCache();

  MusicLoad first = MusicLoad::Start("Music/Tune"), second = MusicLoad::Start("Music/Tune");
  first.Wait();
  ASSERT_TRUE(second.isDone()) << "one piece is rendered once, for every load of it";
  const AudioClip clip = first.Take();
  EXPECT_EQ(clip.path(), "Music/Tune");
  EXPECT_EQ(clip.samples().size(), std::size_t(2 * kAudioSampleRate));
  EXPECT_TRUE(clip == second.Take());

  for (const char* path : {"Music/Broken", "Music/Missing"}) {
    SCOPED_TRACE(path);
    MusicLoad bad = MusicLoad::Start(path);
    EXPECT_THROW(bad.Take(), ContentError);
  }
  MusicLoad::ClearCache();
}

// With EMBER_MUSIC_WAV set to a folder, the pieces are also written there as WAV files (twice
// round, to hear the loop), the arena's with its heavy layer mixed in as well.
TEST(ScoreTest, ShippedPiecesStayUnderFullScaleAndLoopWithoutAClick) {
  const char* wavFolder = std::getenv("EMBER_MUSIC_WAV");
  Content content(Content::DefaultRoot());
  std::vector<std::int16_t> arena;
  for (const char* path : {"Music/Calm", "Music/Arena", "Music/ArenaHeavy"}) {
    SCOPED_TRACE(path);
    const AudioClip clip = MusicLoad::Start(path).Take();
    const auto s = clip.samples();
    ASSERT_FALSE(s.empty());
    // Room for the effects on top (they peak near half of full scale): a piece peaks at most at
    // half, and the arena's two layers together at 60 %.
    EXPECT_LT(Peak(s, 0, s.size()), int(0.5 * 32767));
    EXPECT_GT(Peak(s, 0, s.size()), int(0.15 * 32767)) << "and is not too quiet to hear";
    // No click where the loop joins: the jump from the last sample to the first is no larger
    // than the piece's ordinary jumps between neighbours.
    std::vector<int> jumps;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) jumps.push_back(std::abs(s[i + 1] - s[i]));
    std::nth_element(jumps.begin(), jumps.begin() + jumps.size() * 999 / 1000, jumps.end());
    EXPECT_LE(std::abs(s.front() - s.back()), jumps[jumps.size() * 999 / 1000]);
    if (std::string(path) == "Music/Arena") arena.assign(s.begin(), s.end());
    if (std::string(path) == "Music/ArenaHeavy") {
      ASSERT_EQ(s.size(), arena.size()) << "the layers stay in time";
      std::vector<std::int16_t> both(s.size());
      for (std::size_t i = 0; i < s.size(); ++i)
        both[i] = static_cast<std::int16_t>(std::clamp(arena[i] + s[i], -32767, 32767));
      EXPECT_LT(Peak(both, 0, both.size()), int(0.6 * 32767)) << "both layers together";
      if (wavFolder) WriteWav(std::filesystem::path(wavFolder) / "ArenaBoth.wav", both);
    }
    if (wavFolder) {
      std::vector<std::int16_t> twice(s.begin(), s.end());
      twice.insert(twice.end(), s.begin(), s.end());
      WriteWav(std::filesystem::path(wavFolder) / (clip.path().substr(6) + ".wav"), twice);
    }
  }
}

}
}
