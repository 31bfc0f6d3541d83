// A newcomer's whole way through the game, headless, driven from the command line as a person
// would press: the title's login and age check, the hub's home panel and name prompt, a locked
// hero refused and an unlocked one taken, the map, a minute of the arena, and the pause screen's
// menu button back to the hub.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

TEST(NewcomerTest, FromTheTitleThroughTheHubIntoTheArenaAndBack) {
  TempDir data;
  const std::string heroes = "Canvas/Panel_Heroes/人物选择/";
  ProgramResult r = RunProgram({"--headless", "--data-dir", data.path().string(), "--seed", "3", "--autoplay",
                                "--seconds", "76", "--report", "-",
                                // the title: log in, give a year of birth, start
                                "--press", "Canvas/登录@0.2", "--type", "玩家@0.5", "--type", "1990@1",
                                "--press", "Canvas/真的开始@1.5",
                                // the hub: the home panel, a name
                                "--press", "Canvas/首页/开始@3.5", "--type", "勇者@4.5",
                                // a locked hero is refused, the first one goes on to the maps
                                "--press", heroes + "右@6.5", "--press", heroes + "下一步@7",
                                "--press", "SimpleModalWindow/Panel/Buttons/好滴@7.5",
                                "--press", heroes + "左@8.5", "--press", heroes + "下一步@9",
                                "--press", "Canvas/地图选择/面板/1@9.5", "--press", "Canvas/地图选择/面板/进入战斗@10",
                                // a minute of the arena, then the pause screen's menu button
                                "--key", "Escape@72", "--press", "Canvas/PauseScreen/Menu@73"});
  ASSERT_EQ(r.status, 0) << r.err;
  Json report = Json::parse(r.out);
  EXPECT_EQ(report["scene"], "Hub");
  EXPECT_TRUE(report["errors"].empty()) << report["errors"].dump();

  std::vector<std::string> screens = report["ui"]["screens"];
  const std::vector<std::string> path = {"Title", "Title/商店登录", "Title/防沉迷验证", "Hub/首页", "Hub/输入大名",
                                         "Hub/人物选择", "Hub/提示", "Hub/人物选择", "Hub/地图选择", "Main/战斗",
                                         "Main/暂停", "Hub/首页"};
  auto at = screens.begin();
  for (const std::string& screen : path) {
    at = std::find(at, screens.end(), screen);
    ASSERT_NE(at, screens.end()) << screen << " in order in " << report["ui"]["screens"].dump();
  }
  EXPECT_EQ(report["profile"]["当前选中"], 0);
  EXPECT_EQ(report["profile"]["当前地图"], 1);
  EXPECT_GE(report["profile"]["金币"].get<int>(), 0);
  EXPECT_EQ(report["storeLogin"], nullptr) << "the gate belongs to the title";
}

}
}
