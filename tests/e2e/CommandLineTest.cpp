// The whole program from its command line: the hero's run, the profile on disk, content errors,
// damaged save files and bad options.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Program.h"
#include "support/RawDb.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A database without a "player" record gives an empty string, so callers that only ask whether a
// profile exists test empty(), while Json::parse would throw on it. The type name is checked with
// EXPECT, so a wrong one fails the test but the text is still returned.
std::string ProfileJson(const fs::path& db) {
  auto record = RawDb(db, true).Record("player");
  if (!record) return "";
  EXPECT_EQ(record->first, "myPlayerModel");
  return record->second;
}

// json_set adds the key or overwrites it inside the stored JSON and leaves the other fields alone.
// An UPDATE that matches no row changes nothing and raises no error, so the program must have
// stored a profile before this is called.
void SetMoveSpeedPoints(const fs::path& db, int points) {
  RawDb(db).Exec("UPDATE records SET json = json_set(json, '$.移动速度', " + std::to_string(points) +
                 ") WHERE key = 'player'");
}

// Standard output must hold the report and nothing else, so the run needs "--report -". A bad
// status is only an EXPECT: parsing still goes on, and text that is not JSON throws, which gtest
// also counts as a failure.
Json Report(const ProgramResult& r) {
  EXPECT_EQ(r.status, 0) << r.err;
  return Json::parse(r.out);
}

TEST(CommandLineTest, HeroRunsToTheBorderAndTheDefaultProfileIsStored) {
  TempDir data;
  Json report = Report(RunProgram({"--headless", "--scene", "Main", "--seconds", "10", "--joystick", "1,0",
                                   "--data-dir", data.path().string(), "--report", "-"}));
  EXPECT_EQ(report["backend"], "headless");
  EXPECT_EQ(report["scene"], "Main");
  // No --dt is given, so this also fixes the default step: 10 s in 600 frames is 1/60 s a frame.
  EXPECT_EQ(report["frames"], 600);
  // At roughly 5 units a second, ten seconds to the right would reach about 50, so exactly 15.0
  // can only come from the clamp at the border.
  EXPECT_EQ(report["hero"]["x"].get<double>(), 15.0) << "clamped exactly";
  EXPECT_EQ(report["hero"]["y"].get<double>(), 0.0);
  EXPECT_EQ(report["errors"].size(), 0u);
  for (const char* key : {"simulatedSeconds", "wallSeconds", "objects", "frameMs", "peakRssMB"})
    EXPECT_TRUE(report.contains(key)) << key;
  EXPECT_FALSE(report.contains("renderMs")) << "no frame is drawn headless";

  Json profile = Json::parse(ProfileJson(data / "SaveFile.db"));
  EXPECT_EQ(profile["金币"], 0);
  // ASSERT stops the test here if the size is wrong, before the loop indexes the entries. The loop
  // then wants the flag false for entry 0 and true for entries 1 to 4.
  ASSERT_EQ(profile["playerInfos"].size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(profile["playerInfos"][i]["是否锁定"], i != 0);
}

TEST(CommandLineTest, PermanentSpeedPointsFromTheSaveFileSpeedTheHeroUp) {
  TempDir data;
  // This one-frame run is there to create the database and its "player" row, which
  // SetMoveSpeedPoints can only update.
  ProgramResult first =
      RunProgram({"--headless", "--scene", "Main", "--frames", "1", "--data-dir", data.path().string()});
  ASSERT_EQ(first.status, 0) << first.err;
  SetMoveSpeedPoints(data / "SaveFile.db", 3);
  // Two frames of 0.5 s make up the second. Halving 5.3f and adding the two halves loses nothing
  // in binary floating point, so the position can be compared exactly; sixty short steps would
  // gather rounding errors.
  Json report =
      Report(RunProgram({"--headless", "--scene", "Main", "--seconds", "1", "--dt", "0.5", "--joystick",
                         "1,0", "--data-dir", data.path().string(), "--report", "-"}));
  EXPECT_EQ(report["hero"]["moveSpeed"].get<float>(), 5.3f);
  EXPECT_EQ(report["hero"]["x"].get<float>(), 5.3f) << "one simulated second at full deflection";
}

TEST(CommandLineTest, BadContentExitsWithStatus3AndNamesTheFileAndPlace) {
  struct Case {
    // Holds the complete text that is written over scenes/Main.json, built by the lambdas below
    // from the scene in the content folder.
    std::string edit;  // replaces the first "PlayerController" component type or the whole file
    std::vector<std::string> fragments;
  };
  std::ifstream in(fs::path(EMBER_TEST_SOURCE_DIR) / "../content/scenes/Main.json");
  std::string main((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Changes the first occurrence in a copy, so each case starts from the unedited scene. The text
  // must match the file to the letter, spaces and line breaks included: if it is not found,
  // replace throws std::out_of_range and the test fails instead of running with an unchanged
  // scene.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = main;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Cuts from the key through the first closing bracket and puts a one-entry list there. With the
  // key at 100 and the bracket at 180 the length is 180 + 1 - 100 = 81. This holds only while the
  // entries contain no array of their own.
  auto oneLevelMoveSpeed = [&] {
    std::string s = main;
    std::size_t from = s.find("\"moveSpeed\": [");
    s.replace(from, s.find(']', from) + 1 - from, R"("moveSpeed": [{"cost": 0, "value": 5.0}])");
    return s;
  };
  // Each edit breaks one thing, and the fragments ask for the file, the place and the reason. All
  // but the first must stay valid JSON, or the syntax error would hide the message they look for;
  // so removing the LevelManager block must not leave a stray comma beside it.
  const Case cases[] = {
      {replaced("\"objects\": [", "\"objects\": [,"), {"scenes/Main.json", "line 2", "syntax error"}},
      {replaced("\"type\": \"PlayerController\"", "\"type\": \"PlayerControler\""),
       {"scenes/Main.json", "/components/2", "unknown component type \"PlayerControler\""}},
      {replaced("\"#Player/Healthy\"", "\"#Player/Healthyy\""),
       {"scenes/Main.json", "/healthy", "dangling reference \"#Player/Healthyy\""}},
      {oneLevelMoveSpeed(), {"scenes/Main.json", "/components/0/moveSpeed", "at least two entries"}},
      {replaced(R"({
     "type": "LevelManager",
     "waitToShowEndScreen": 1
    })",
                ""),
       {"scenes/Main.json", "no active LevelManager", "PlayerHealthController"}},
  };
  for (const Case& c : cases) {
    TempDir content, data;
    fs::copy(fs::path(EMBER_TEST_SOURCE_DIR) / "../content", content.path(), fs::copy_options::recursive);
    // Opening the copied file for writing empties it first. The temporary stream is closed at the
    // end of this statement, so the whole text is on disk before the program starts.
    std::ofstream(content / "scenes/Main.json") << c.edit;
    ProgramResult r = RunProgram({"--headless", "--scene", "Main", "--frames", "1", "--content",
                                  content.path().string(), "--data-dir", data.path().string()});
    EXPECT_EQ(r.status, 3) << r.err;
    for (const auto& f : c.fragments)
      EXPECT_NE(r.err.find(f), std::string::npos) << "missing " << f << " in " << r.err;
  }
}

TEST(CommandLineTest, ASaveFileThatIsNotADatabaseIsKeptAside) {
  TempDir data;
  const std::string garbage = "this is not a database, but it is the player's file";
  std::ofstream(data / "SaveFile.db") << garbage;
  ProgramResult r =
      RunProgram({"--headless", "--scene", "Main", "--frames", "2", "--data-dir", data.path().string()});
  EXPECT_EQ(r.status, 0) << r.err;
  int kept = 0;
  // rfind with position 0 can match only at the start of the name, so this is a test for the
  // prefix. Exactly one such file may exist, with the same bytes as the original.
  for (auto& e : fs::directory_iterator(data.path()))
    if (e.path().filename().string().rfind("SaveFile.damaged-", 0) == 0) {
      std::ifstream moved(e.path());
      std::string text((std::istreambuf_iterator<char>(moved)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, garbage);
      ++kept;
    }
  EXPECT_EQ(kept, 1);
  EXPECT_FALSE(ProfileJson(data / "SaveFile.db").empty()) << "a fresh default profile";
}

// A record nested a hundred thousand levels deep used to crash every start; now the file is
// kept aside like any damaged one and the run starts with a fresh profile.
TEST(CommandLineTest, ASaveNestedTooDeepIsKeptAsideAndTheRunStarts) {
  TempDir data;
  // A normal run first leaves a valid database, so in the second run only the nesting of the
  // record is at fault, not the file format.
  ASSERT_EQ(RunProgram({"--headless", "--scene", "Main", "--frames", "2", "--data-dir", data.path().string()})
                .status,
            0);
  // The brackets balance, so the text is well-formed JSON. With the outer object it is 100001
  // levels deep, far over the limit of 256, and can be refused only for its depth.
  std::string deep = "{\"playerInfos\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  ASSERT_TRUE(RawDb(data / "SaveFile.db").PutRecord("player", "myPlayerModel", deep));

  ProgramResult r = RunProgram({"--headless", "--scene", "Main", "--frames", "2", "--data-dir",
                                data.path().string(), "--report", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Json::parse(r.out)["errors"].dump().find("nested deeper than 256 levels"), std::string::npos);
  int kept = 0;
  // The prefix is 17 characters long, so the search for another dash begins right after it.
  // "SaveFile.damaged-1" counts, while "SaveFile.damaged-1-wal" does not, which leaves out
  // companion files that SQLite names with a dash suffix.
  for (auto& e : fs::directory_iterator(data.path()))
    kept += e.path().filename().string().rfind("SaveFile.damaged-", 0) == 0 &&
            e.path().filename().string().find('-', 17) == std::string::npos;
  EXPECT_EQ(kept, 1) << "the deep file kept aside";
  EXPECT_FALSE(ProfileJson(data / "SaveFile.db").empty()) << "a fresh default profile";
}

TEST(CommandLineTest, DumpDefaultsPrintsTheGamesFieldDefaults) {
  ProgramResult r = RunProgram({"--dump-defaults"});
  ASSERT_EQ(r.status, 0) << r.err;
  Json defaults = Json::parse(r.out);
  EXPECT_EQ(defaults["components"]["EnemyController"]["chase"]["default"], true);
  EXPECT_EQ(defaults["components"]["SpriteRenderer"]["sortingOrder"]["default"], 0);
  EXPECT_EQ(defaults["files"][".sfx.json"]["duty"]["default"], 0.5);
  EXPECT_EQ(defaults["files"][".sfx.json"]["volume"]["required"], true) << "a field without a default";
  const Json& needed = defaults["needed"];
  EXPECT_NE(std::find(needed.begin(), needed.end(), "resources/UI/设置.json"), needed.end())
      << "the files the code loads by path: " << needed.dump();
}

TEST(CommandLineTest, BadOptionsPrintUsageAndExitWith2) {
  // Several values sit just past a limit: 9223372036854775808 is 2^63, one more than a signed
  // 64-bit integer holds, and 18446744073709551616 is 2^64, one more than an unsigned one holds.
  // At 1/60 s a frame, 0.005 s is less than a single frame.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--bogus"},
                                             {"--seconds", "abc"},
                                             {"--joystick", "2,0"},
                                             {"--joystick", "1"},
                                             {"--seconds", "1", "--frames", "2"},
                                             {"--dt", "-1"},
                                             // Values that used to pass every check:
                                             {"--dt", "nan"},
                                             {"--seconds", "1e30"},
                                             {"--seconds", "nan"},
                                             {"--seconds", "1e-9"},
                                             {"--headless", "--seconds", "0.005"},  // under one frame
                                             {"--scene", std::string(256, 'M')},
                                             {"--scene", "../Main"},
                                             {"--frames", "9223372036854775808"},
                                             {"--frames", "0"},
                                             {"--seed", "-1"},
                                             {"--seed", "18446744073709551616"},
                                             {"--joystick", "nan,0"},
                                             {"--progress", "0"},
                                             {"--progress", "nan"},
                                             {"--data-dir", ""},
                                             {"--press", "Canvas/开始"},
                                             {"--press", "@1"},
                                             {"--press", "Canvas/开始@-1"},
                                             {"--type", "勇者@nan"},
                                             {"--key", "Bogus@1"}}) {
    ProgramResult r = RunProgram(args);
    // Names the case by its first option and last argument, cut to 20 characters so that the scene
    // name of 256 letters does not flood the message. A lone option has no second part.
    std::string shown = args[0] + " " + (args.size() > 1 ? args.back().substr(0, 20) : "");
    EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
    // The usage text is recognised by an option it lists, one that the message about the bad value
    // would not need to mention.
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << "usage shown for " << shown;
  }
}

// On Linux /dev/full can be opened, but writes to it fail as if the disk were full. The program
// must therefore notice a failed write, not just a failed open, and exit with 1 rather than the 2
// of bad options or the 3 of bad content.
TEST(CommandLineTest, AnOutputThatCannotBeWrittenExitsWith1) {
  for (const char* option : {"--report", "--screenshot"}) {
    ProgramResult r = RunProgram({"--headless", "--scene", "Main", "--frames", "2", option, "/dev/full"});
    EXPECT_EQ(r.status, 1) << option << ": a full device takes nothing";
    EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
  }
}

}
}
