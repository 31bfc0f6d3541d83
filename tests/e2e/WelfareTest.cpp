// The welfare panel from the hub's bar, driven from the command line: a link button's address
// in the run report, and a gift code that stays redeemed when the game is started again.

#include <gtest/gtest.h>

#include <fstream>

#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

using Json = nlohmann::json;

constexpr const char* kPanel = "Canvas上中下/上/福利(Clone)/面板/";

/// From the home panel (a new player gives a name, a returning one takes the offline reward)
/// to the welfare panel; presses `link` when
/// given, types `code` and redeems it.
Json Redeem(const TempDir& data, bool newPlayer, const std::string& code, const std::string& link = "") {
  std::vector<std::string> args = {"--headless",           "--scene",   "Hub", "--data-dir",
                                   data.path().string(),   "--seconds", "7",   "--press",
                                   "Canvas/首页/开始@0.5", "--report",  "-"};
  // No time from the network: a returning player's offline panel then offers the plain reward.
  std::string settings = (data.path() / "settings.json").string();
  std::ofstream(settings) << R"({"timeServer": "https://127.0.0.1:1/"})";
  args.insert(args.end(), {"--settings", settings});
  if (newPlayer)
    args.insert(args.end(), {"--type", "勇者@1"});
  else
    args.insert(args.end(), {"--press", "Canvas上中下/modal/离线父物体(Clone)/框/不看广告奖励@1.5"});
  args.insert(args.end(), {"--press", "Canvas/Panel_Heroes/底栏/福利@2.5"});
  if (!link.empty()) args.insert(args.end(), {"--press", kPanel + link + "@3.5"});
  args.insert(args.end(), {"--press", std::string(kPanel) + "txt@4", "--type", code + "@4.5", "--press",
                           std::string(kPanel) + "兑换@5"});
  ProgramResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return Json::parse(r.out);
}

Json LastWindow(const Json& report) {
  return report["ui"]["modalWindows"].empty() ? Json() : report["ui"]["modalWindows"].back();
}

TEST(WelfareTest, ALinkIsReportedAndAGiftCodeStaysRedeemedAfterARestart) {
  TempDir data;
  Json first = Redeem(data, true, "烈焰竞技：百战成神", "点赞");
  EXPECT_EQ(first["openedUrls"], Json::array({"https://example.com/ember-arena/review"}));
  EXPECT_EQ(LastWindow(first)["header"], "恭喜") << first["ui"].dump();
  EXPECT_EQ(LastWindow(first)["body"], "您获得300金币");
  EXPECT_EQ(first["ui"]["task"]["state"], "完成") << "opening the panel completes the first task";
  EXPECT_TRUE(first["errors"].empty()) << first["errors"].dump();

  Json again = Redeem(data, false, "烈焰竞技:百战成神");
  EXPECT_EQ(again["openedUrls"], Json::array());
  EXPECT_EQ(LastWindow(again)["header"], "提示") << again["ui"].dump();
  EXPECT_EQ(LastWindow(again)["body"], "您已经领取过奖励");
}

}
}
