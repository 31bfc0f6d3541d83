// The way into the game from the command line: a new device logs in with the store account,
// passes the age check and starts into the hub; the next launch shows the start button at once.

#include <gtest/gtest.h>

#include <fstream>

#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

Json Report(const ProgramResult& r) {
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? Json::parse(r.out) : Json::object();
}

TEST(TitleTest, ANewDeviceLogsInPassesTheAgeCheckAndStartsIntoTheHub) {
  TempDir data;
  // No --scene: the game opens at the title screen.
  Json first = Report(RunProgram({"--headless", "--data-dir", data.path().string(), "--seconds", "4",
                                  "--press", "Canvas/登录@0.2",
                                  // An empty name cannot log in: the dialog stays.
                                  "--press", "商店登录/窗口/登录@0.5", "--type", "玩家一@0.8", "--type",
                                  "1990@1.2", "--press", "Canvas/真的开始@1.6", "--report", "-"}));
  EXPECT_EQ(first["scene"], "Hub") << first.dump();
  EXPECT_TRUE(first["errors"].empty()) << first["errors"].dump();

  Json again = Report(
      RunProgram({"--headless", "--data-dir", data.path().string(), "--seconds", "0.5", "--report", "-"}));
  EXPECT_EQ(again["scene"], "Title");
  EXPECT_EQ(again["storeLogin"], "open") << "the start button, without the store";

  Json fresh = Report(RunProgram(
      {"--headless", "--data-dir", (data / "other").string(), "--seconds", "0.5", "--report", "-"}));
  EXPECT_EQ(fresh["storeLogin"], "locked");
}

TEST(TitleTest, AMalformedClientIdIsAContentError) {
  TempDir data;
  std::string settings = (data / "settings.json").string();
  std::ofstream(settings) << R"({"clientID": "not-a-client-id"})";
  ProgramResult r =
      RunProgram({"--headless", "--data-dir", data.path().string(), "--settings", settings, "--frames", "1"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("clientID"), std::string::npos) << r.err;
}

}
}
