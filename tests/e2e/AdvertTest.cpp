// Adverts in the whole program: the bot's revive goes through the advert, and a malformed advert
// id stops the program at its start as a content error that names the key.

#include <gtest/gtest.h>

#include <fstream>

#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

TEST(AdvertTest, TheBotRevivesOnceThroughTheAdvert) {
  // Seed 4: the bot dies twice within the run (the first time after some minutes).
  nlohmann::json report =
      RunForReport({"--headless", "--scene", "Main", "--seconds", "400", "--autoplay", "--seed", "4"});
  ASSERT_GE(report["deaths"].get<int>(), 1)
      << "this seed's run has a death to revive from: " << report.dump();
  EXPECT_EQ(report["revives"], 1);
  EXPECT_TRUE(report["errors"].empty()) << report["errors"].dump();
}

TEST(AdvertTest, AMalformedAdvertIdIsAContentErrorNamingTheKey) {
  TempDir data;
  std::ofstream(data / "settings.json") << R"({"AD_APP_ID": "A-not-an-id"})";
  ProgramResult r = RunProgram({"--headless", "--scene", "Main", "--frames", "1", "--data-dir",
                                data.path().string(), "--settings", (data / "settings.json").string()});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("content error: settings: AD_APP_ID: expected a lowercase letter"), std::string::npos)
      << r.err;
}

}
}
