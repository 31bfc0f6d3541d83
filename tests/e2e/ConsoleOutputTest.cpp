// What the program prints on its console: trace lines only with --verbose, each content error
// once, a warning for a setting the game does not know, and missing content as a content error.

#include <gtest/gtest.h>

#include <fstream>

#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

namespace fs = std::filesystem;

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& fragment) {
  std::size_t n = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

TEST(ConsoleOutputTest, PrintsWhatThePlayerNeedsAndNoTraces) {
  TempDir badContent, emptyContent, files;
  fs::copy(fs::path(EMBER_TEST_SOURCE_DIR) / "../content", badContent.path(), fs::copy_options::recursive);
  {
    // The scene is read completely into a string before the same path is opened for writing,
    // because that opening empties the file.
    std::ifstream in(badContent / "scenes/Main.json");
    std::string main((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"type\": \"PlayerController\"";
    main.replace(main.find(from), from.size(), "\"type\": \"PlayerControler\"");
    std::ofstream(badContent / "scenes/Main.json") << main;
  }
  const std::string settings = (files / "mine.json").string();
  // The layers list is a setting the game knows, so "volum" is the only key to warn about, and the
  // run must still end with status 0.
  std::ofstream(settings)
      << R"({"layers": ["Default", "Player", "Enemy", "Pickup", "Weapon", "UI", "EnemyBullet"], "volum": 3})";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;   // each printed exactly once
    std::vector<std::string> hidden;  // never printed
  };
  const std::vector<std::string> traces = {"playerInfos", "选中的是第几个", "moveSpeed"};
  // The --verbose case looks for longer forms of the trace words, since a shown fragment must
  // match exactly once, while the short words in traces catch them in whatever line they appear.
  // Status 3 marks content errors; the unknown setting is only a warning.
  const Case cases[] = {
      {"a first start", {}, 0, {}, traces},
      {"--verbose", {"--verbose"}, 0, {"\"playerInfos\":[{", "选中的是第几个0", "moveSpeed 5.0"}, {}},
      {"an unknown setting", {"--settings", settings}, 0, {settings + ": unknown setting \"volum\""}, traces},
      {"bad content",
       {"--content", badContent.path().string()},
       3,
       {"unknown component type \"PlayerControler\""},
       traces},
      {"an empty content folder",
       {"--content", emptyContent.path().string()},
       3,
       {"content error: " + emptyContent.path().string()},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new data folder for each case makes every run a first start, so no profile from an earlier
    // case changes what is printed.
    TempDir data;
    std::vector<std::string> args = {"--headless", "--scene",           "Main", "--frames", "2",
                                     "--data-dir", data.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunProgram(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Both streams are searched as one text, so a message printed once on each of them counts as
    // two and fails.
    const std::string printed = r.out + r.err;
    for (const auto& f : c.shown) EXPECT_EQ(Count(printed, f), 1u) << f << " in:\n" << printed;
    for (const auto& f : c.hidden) EXPECT_EQ(Count(printed, f), 0u) << f << " in:\n" << printed;
  }
}

}
}
