// The offline-reward panel under a canvas: it waits for the network time, then pays and stores
// the time, or, when the time cannot be had, pays nothing and keeps the stored time.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "meta/NetWorkTime.h"
#include "meta/lixianReward.h"
#include "meta/saveControl.h"
#include "platform/content/Serialize.h"
#include "platform/core/Application.h"
#include "platform/services/SimulatedAdService.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UI.h"
#include "services/RewardAdScript.h"
#include "support/Harness.h"
#include "support/LoopbackHttpServer.h"

namespace ember::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kNewYear2024 = 1704067200;  // the server's date below, in Unix seconds
constexpr const char* kPanel = "Canvas/Modal/离线父物体";

// Each test starts from a 540 x 960 screen, a canvas with a filling Modal layer, and a stored
// profile of 50 gold. The usual order is to point the settings at a time server, set
// lastLoginTime, open the panel, then step the world until it has its answer. The time server must
// be set before the panel opens, since opening it starts the fetch.
class LixianRewardTest : public ::testing::Test {
 protected:
  LixianRewardTest() {
    Screen::width = 540;
    Screen::height = 960;
    // A canvas like the hub's, with a layer that fills it, as the home panel uses.
    world.BuildScene(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "CanvasRaycaster"}],
      "children": [{"name": "Modal", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]}]})");
    // The 50 gold is saved as well as held in memory, so a test can tell an unpaid profile (50)
    // from a missing one, both in pm and on disk.
    saveControl::instance().InitializeData();
    saveControl::instance().pm.金币 = 50;
    saveControl::instance().save();
  }
  // The screen size is static and outlives the fixture, so it is put back for later tests.
  ~LixianRewardTest() override {
    Screen::width = savedWidth_;
    Screen::height = savedHeight_;
  }

  // The temporary stream is closed at the end of its statement, so the whole file is on disk
  // before MergeSettings reads it. The url goes into the JSON unescaped and must hold no quotes or
  // backslashes.
  void UseTimeServer(const std::string& url) {
    std::ofstream(world.dataDir() / "settings.json") << R"({"timeServer": ")" << url << R"("})";
    world.content().MergeSettings(world.dataDir() / "settings.json");
  }
  // Leaves the panel after one step, still waiting for its answer. The reference returned is good
  // only until the panel closes, as the object that owns the component is destroyed then.
  lixianReward& OpenPanel() {
    SceneObject* tpl = world.content().LoadTemplate("TopDownScroll/离线父物体");
    if (!tpl) throw std::runtime_error("no offline panel template");
    SceneObject& copy = Instantiate(*tpl, &world.engine().activeScene().Find("Canvas/Modal")->transform());
    copy.name = "离线父物体";  // not "(Clone)": the paths below name it
    world.Step();
    return *copy.GetComponent<lixianReward>();
  }
  // Returns quietly when the time runs out, so the caller's next check is what reports a missing
  // answer. A value in reward() means only that the wait is over; its ok field tells whether the
  // time was had.
  void StepUntilAnswered(lixianReward& panel) {
    // Generous: the fetch takes milliseconds alone, seconds on a machine loaded with tests.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!panel.reward() && std::chrono::steady_clock::now() < end) {
      world.Step();
      std::this_thread::sleep_for(1ms);
    }
  }
  std::string Message() { return Find("框/消息")->GetComponent<Text>()->text; }
  // The true lets the search reach inactive objects, which the check for a hidden advert button
  // needs. Callers dereference the result, so the path must exist.
  SceneObject* Find(const std::string& inPanel) {
    return world.engine().activeScene().Find(std::string(kPanel) + "/" + inPanel, true);
  }
  // Closes the open save files first, so that the profile is read back from disk and not from an
  // open connection. -1 stands for a profile that would not load or parse, an amount no test
  // expects.
  int StoredGold() {
    SaveFile::CloseAll();
    LoadResult stored = SaveFile::Named().Load(saveControl::kKey, saveControl::kRecordType);
    myPlayerModel profile;
    if (!stored.ok() || FromJson(stored.json, profile, "player")) return -1;
    return profile.金币;
  }

  Harness world;
  // Initialised before the constructor's body runs, so these hold the size from before it is set
  // to 540 x 960.
  int savedWidth_ = Screen::width, savedHeight_ = Screen::height;
};

TEST_F(LixianRewardTest, TheRewardIsShownPaidAndTheTimeStored) {
  LoopbackHttpServer server({.headers = {{"Date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
  UseTimeServer(server.url());
  // 7259 seconds before the server's date. Only the 2 whole hours count, the 59 seconds are
  // dropped, and at 100 gold an hour 200 is due.
  Prefs::SetInt64("lastLoginTime", kNewYear2024 - 2 * 3600 - 59);
  lixianReward& panel = OpenPanel();
  EXPECT_EQ(Message(), "正在获取网络时间…");
  EXPECT_FALSE(UiDriver::ClickPath(std::string(kPanel) + "/框/不看广告奖励")) << "no button while waiting";

  StepUntilAnswered(panel);
  EXPECT_EQ(Message(), "您离线了2小时，获得了200金币的奖励！");
  EXPECT_EQ(Find("框/不看广告奖励/文字")->GetComponent<Text>()->text, "领取奖励");
  EXPECT_TRUE(Find("框/看广告奖励")->activeSelf()) << "gold is due: an advert may double it";

  ASSERT_TRUE(UiDriver::ClickPath(std::string(kPanel) + "/框/不看广告奖励")) << UiDriver::lastFailure();
  // The panel is still there until the next step, so this press reaches the button too. The
  // payment itself must therefore refuse to run twice: 50 + 200 = 250, not 450.
  ASSERT_TRUE(UiDriver::ClickPath(std::string(kPanel) + "/框/不看广告奖励")) << "a second press, same frame";
  EXPECT_EQ(saveControl::instance().pm.金币, 250) << "paid once";
  EXPECT_EQ(StoredGold(), 250);
  // The time stored is the server's date, not this machine's clock.
  EXPECT_EQ(Prefs::GetInt64("lastLoginTime"), kNewYear2024);
  world.Step();
  EXPECT_EQ(world.engine().activeScene().Find(kPanel, true), nullptr) << "the panel closed";
}

// The advert button: its reward pays twice the gold once and closes the panel; an advert closed
// early pays nothing, and the plain button then pays once, whatever the advert sends later.
class LixianRewardAdvertTest : public LixianRewardTest {
 protected:
  // The advert service and the settings are put in place before the advert script starts. The
  // settings file is written whole again, so the time server has to go in with the advert's
  // timings.
  LixianRewardAdvertTest() {
    auto service = std::make_unique<SimulatedAdService>();
    // Taken before the move, which empties service. Ownership goes to Install, so this pointer
    // must not be used after the destructor has installed null.
    ads = service.get();
    AdService::Install(std::move(service));
    server = std::make_unique<LoopbackHttpServer>(
        HttpReply{.headers = {{"Date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
    std::ofstream(world.dataDir() / "settings.json")
        << R"({"adLoadDelaySeconds": 0.5, "adCountdownSeconds": 1, "timeServer": ")" << server->url()
        << R"("})";
    world.content().MergeSettings(world.dataDir() / "settings.json");
    Prefs::SetInt64("lastLoginTime", kNewYear2024 - 2 * 3600);
    RewardAdScript::instance().开始();
  }
  // This body runs before the base fixture's members are destroyed, so the service is replaced
  // while the world still exists.
  ~LixianRewardAdvertTest() override { AdService::Install(nullptr); }

  lixianReward& OpenAnsweredPanel() {
    lixianReward& panel = OpenPanel();
    StepUntilAnswered(panel);
    world.StepSeconds(0.6);  // the advert has loaded
    return panel;
  }
  bool Press(const std::string& button) { return UiDriver::ClickPath(std::string(kPanel) + "/框/" + button); }

  SimulatedAdService* ads = nullptr;
  std::unique_ptr<LoopbackHttpServer> server;
};

TEST_F(LixianRewardAdvertTest, TheAdvertsRewardPaysTwiceOnceAndClosesThePanel) {
  OpenAnsweredPanel();
  ASSERT_TRUE(Press("看广告奖励")) << UiDriver::lastFailure();
  ASSERT_TRUE(ads->IsShowing());
  EXPECT_FALSE(Press("不看广告奖励")) << "under the advert";
  // Longer than the 1 second countdown, so the reward arrives while the advert is still on screen.
  // The panel pays and closes without waiting for the advert to be closed.
  world.StepSeconds(1.2);
  EXPECT_EQ(saveControl::instance().pm.金币, 50 + 2 * 200);
  EXPECT_EQ(StoredGold(), 450);
  EXPECT_EQ(Prefs::GetInt64("lastLoginTime"), kNewYear2024);
  EXPECT_EQ(world.engine().activeScene().Find(kPanel, true), nullptr) << "the panel closed";
  ASSERT_TRUE(UiDriver::ClickPath("广告/关闭")) << UiDriver::lastFailure();
  world.StepSeconds(1.0);
  EXPECT_EQ(saveControl::instance().pm.金币, 450);
  EXPECT_EQ(RewardAdScript::instance().rewardsPaid("离线"), 1);
}

TEST_F(LixianRewardAdvertTest, AnAdvertClosedEarlyPaysNothingAndThePlainRewardIsPaidOnce) {
  OpenAnsweredPanel();
  ASSERT_TRUE(Press("看广告奖励")) << UiDriver::lastFailure();
  // Well short of the 1 second countdown, so closing the advert now earns nothing.
  world.StepSeconds(0.3);
  ASSERT_TRUE(UiDriver::ClickPath("广告/关闭")) << UiDriver::lastFailure();
  world.Step();
  EXPECT_EQ(saveControl::instance().pm.金币, 50);
  ASSERT_NE(world.engine().activeScene().Find(kPanel, true), nullptr) << "the panel waits";

  ASSERT_TRUE(Press("不看广告奖励")) << UiDriver::lastFailure();
  EXPECT_EQ(saveControl::instance().pm.金币, 250);
  // A reward that still arrives for the key "离线" finds nothing to pay.
  ads->rewardEarned.Send({});
  // A few frames, so that a late reward has time to show any effect before the gold is checked
  // again.
  world.Step(3);
  EXPECT_EQ(saveControl::instance().pm.金币, 250);
  EXPECT_EQ(StoredGold(), 250);
}

TEST_F(LixianRewardTest, WithoutNetworkTimeNothingIsPaidAndTheStoredTimeStays) {
  LoopbackHttpServer noDate({.headers = {{"Server", "test"}}});
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/";
  // Two ways to have no time: a connection nobody accepts, and an answer without a Date header.
  // The second pass reuses the world, so the first panel must be gone by then.
  for (const std::string& url : {refused, noDate.url()}) {
    SCOPED_TRACE(url);
    UseTimeServer(url);
    Prefs::SetInt64("lastLoginTime", kNewYear2024 - 10 * 3600);
    lixianReward& panel = OpenPanel();
    StepUntilAnswered(panel);
    EXPECT_EQ(Message(), "无法获取网络时间，下次再领取");
    EXPECT_EQ(Find("框/不看广告奖励/文字")->GetComponent<Text>()->text, "确定");
    EXPECT_FALSE(Find("框/看广告奖励")->activeSelf()) << "one button";

    ASSERT_TRUE(UiDriver::ClickPath(std::string(kPanel) + "/框/不看广告奖励")) << UiDriver::lastFailure();
    world.Step();
    EXPECT_EQ(world.engine().activeScene().Find(kPanel, true), nullptr);
    EXPECT_EQ(saveControl::instance().pm.金币, 50);
    EXPECT_EQ(StoredGold(), 50);
    // The old time is kept, so the ten hours still count when the time can next be had.
    EXPECT_EQ(Prefs::GetInt64("lastLoginTime"), kNewYear2024 - 10 * 3600);
  }
}

TEST_F(LixianRewardTest, APanelClosedWhileWaitingStopsItsFetchSoTheNextOneFetches) {
  LoopbackHttpServer silent = LoopbackHttpServer::Silent();
  UseTimeServer(silent.url());
  // The object is destroyed by the step that follows, and the fetch must end with it, although the
  // server has not answered.
  Destroy(OpenPanel().object());
  world.Step();
  EXPECT_FALSE(NetWorkTime::instance().fetching());

  LoopbackHttpServer server({.headers = {{"Date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
  UseTimeServer(server.url());
  lixianReward& panel = OpenPanel();
  StepUntilAnswered(panel);
  ASSERT_TRUE(panel.reward());
  // An ok answer can only come from the second server, so the new panel made a fetch of its own.
  EXPECT_TRUE(panel.reward()->ok);
}

}
}
