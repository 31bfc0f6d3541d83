// --weapon and --weapon-level: a run with exactly the weapons asked for, each of which fights on
// its own, and clear errors for names and levels the arena does not have.

#include <gtest/gtest.h>

#include "support/Program.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

// Turns the report's weapons into name and level pairs in report order, so that one comparison
// below checks the count, the order and the levels together. The report must already hold
// "weapons", because operator[] on a const Json cannot add a missing key.
std::vector<std::pair<std::string, int>> Carried(const Json& report) {
  std::vector<std::pair<std::string, int>> out;
  for (const Json& w : report["weapons"])
    out.emplace_back(w["name"].get<std::string>(), w["level"].get<int>());
  return out;
}

TEST(WeaponChoiceTest, EachWeaponAloneKillsAndNoOtherIsEverOffered) {
  for (const char* weapon : {"飞斧", "烈焰飞弹", "环绕火球", "灼热领域", "烈焰斩", "全屏激光", "激光武器"}) {
    SCOPED_TRACE(weapon);
    // A separate run for each weapon, so that its kills can only be counted for the one carried.
    // The seed is the same in all the runs.
    Json report = RunForReport({"--headless", "--scene", "Main", "--seconds", "90", "--weapon", weapon,
                                "--autoplay", "--seed", "1"});
    // Still one weapon after 90 seconds of play means that no level-up added a second. It is an
    // ASSERT because the next line reads element 0.
    ASSERT_EQ(report["weapons"].size(), 1u) << report["weapons"].dump();
    EXPECT_EQ(report["weapons"][0]["name"], weapon);
    EXPECT_GE(report["kills"].get<int>(), 10) << "about fifty enemies come in the first 90 s";
    EXPECT_TRUE(report["errors"].empty()) << report["errors"].dump();
  }
}

TEST(WeaponChoiceTest, TheWeaponsAskedForAtTheLevelAskedFor) {
  EXPECT_EQ(Carried(RunForReport({"--headless", "--scene", "Main", "--frames", "2", "--weapon", "激光武器"})),
            (std::vector<std::pair<std::string, int>>{{"激光武器", 0}}));
  // The single --weapon-level applies to both weapons, and the pairs come back in command-line
  // order. The run above gives no level and gets 0.
  EXPECT_EQ(Carried(RunForReport({"--headless", "--scene", "Main", "--frames", "2", "--weapon", "灼热领域",
                                  "--weapon", "烈焰斩", "--weapon-level", "3"})),
            (std::vector<std::pair<std::string, int>>{{"灼热领域", 3}, {"烈焰斩", 3}}));
  Json full = RunForReport(
      {"--headless", "--scene", "Main", "--frames", "2", "--weapon", "飞斧", "--weapon-level", "5"});
  EXPECT_EQ(Carried(full), (std::vector<std::pair<std::string, int>>{{"飞斧", 5}})) << "fully levelled";
}

TEST(WeaponChoiceTest, UnknownNamesAndLevelsAreBadOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--weapon", "木剑"}, "no weapon named \"木剑\" (the weapons: 飞斧 烈焰飞弹"},
      {{"--weapon", "飞斧", "--weapon-level", "9"}, "--weapon-level: 飞斧 has levels 0 to 5"},
      {{"--weapon-level", "2"}, "needs at least one --weapon"},
      {{"--weapon", "飞斧", "--weapon-level", "-1"}, "--weapon-level"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--scene", "Main", "--frames", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult result = RunProgram(args);
    EXPECT_EQ(result.status, 2) << c.says;
    // The expected text is only a part of the error output, so the first case can stop after two
    // names of the weapon list.
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
}

}
}
