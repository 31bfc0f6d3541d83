// The hub driven from the command line: a new player's name prompt, and the returning player's
// offline reward against a time server of the test's own on 127.0.0.1.

#include <gtest/gtest.h>

#include <fstream>

#include "support/LoopbackHttpServer.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

// The status is only expected, so a failed run still reaches the parser, which throws if standard
// output is not a JSON report.
Json Report(const ProgramResult& r) {
  EXPECT_EQ(r.status, 0) << r.err;
  return Json::parse(r.out);
}

// All three runs share one data folder: the first gives the name, and the later two start from the
// profile it saved and so meet the offline panel instead of the prompt.
TEST(HubTest, ANewPlayerIsAskedForANameAndComesBackToTheOfflineReward) {
  TempDir data;
  Json first = Report(RunProgram({"--headless", "--scene", "Hub", "--data-dir", data.path().string(), "--seconds", "4",
                                  "--press", "Canvas/首页/开始@1", "--type", "勇者@2", "--report", "-"}));
  // The list must not be empty before entry 0 is read. It still holds the prompt after it has
  // closed; openModalWindows counts those open at the end.
  ASSERT_FALSE(first["ui"]["modalWindows"].empty()) << first["ui"].dump();
  EXPECT_EQ(first["ui"]["modalWindows"][0]["class"], "InputModalWindow");
  EXPECT_EQ(first["ui"]["modalWindows"][0]["header"], "输入大名");
  EXPECT_EQ(first["ui"]["openModalWindows"], 0) << "the prompt closed when the name was given";
  EXPECT_EQ(first["ui"]["task"]["名称"], "基础任务_1");
  EXPECT_EQ(first["ui"]["taskPanelVisible"], true);

  // The server gives a fixed time and lives until the end of the test, so both later runs can ask
  // it.
  TimeServerProcess server("Mon, 01 Jan 2024 00:00:00 GMT");
  std::string settings = (data.path() / "settings.json").string();
  std::ofstream(settings) << R"({"timeServer": ")" << server.url() << "\"}";
  std::vector<std::string> again = {"--headless", "--scene", "Hub", "--data-dir", data.path().string(),
                                    "--settings", settings, "--press", "Canvas/首页/开始@1", "--report", "-"};
  // Works on a copy of the shared arguments, so the second run does not inherit these. Nothing
  // presses the panel within the 3 seconds, so it must still be open at the end.
  Json waiting = Report(RunProgram([&] {
    auto a = again;
    a.insert(a.end(), {"--seconds", "3"});
    return a;
  }()));
  EXPECT_EQ(waiting["ui"]["layers"]["modal"], Json::array({"离线父物体(Clone)"})) << waiting["ui"].dump();

  // The reward is pressed at 3 s, which leaves 27 simulated seconds for the panel to close.
  Json dealt = Report(RunProgram([&] {
    auto a = again;
    a.insert(a.end(), {"--seconds", "30", "--press", "Canvas上中下/modal/离线父物体(Clone)/框/不看广告奖励@3"});
    return a;
  }()));
  EXPECT_EQ(dealt["ui"]["layers"]["modal"], Json::array()) << "the panel closes when its reward is taken";
  EXPECT_TRUE(dealt["errors"].empty()) << dealt["errors"].dump();
}

// The run lasts 2 s, so the press set for 5 s can never be made. Both messages are required: the
// failed press at 1 s must not keep the other from being reported.
TEST(HubTest, APressOnAPathWithNoObjectEndsWithStatus2) {
  TempDir data;
  ProgramResult r = RunProgram({"--headless", "--scene", "Hub", "--data-dir", data.path().string(), "--seconds", "2",
                                "--press", "Canvas/没有这个按钮@1",
                                "--press", "Canvas/首页/开始@5"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--press Canvas/没有这个按钮@1: no object at"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--press Canvas/首页/开始@5: the run ended first"), std::string::npos) << r.err;
}

}
}
