// The advert glue: one advert kept loaded, shown with a reason key, and the reward of the latest
// key paid once in the frame after it was earned; the settings checked where they are read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "hub/characterSelect.h"
#include "meta/saveControl.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/content/Serialize.h"
#include "platform/services/SimulatedAdService.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "services/RewardAdScript.h"
#include "support/Harness.h"

namespace ember::test {
namespace {

// Thirty-two lowercase hex digits, the form ReadSettings accepts; being a fixed, recognisable
// text, it can be searched for in every captured log line.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// Gives each test its own world, a simulated advert service and a stored profile with 50 gold. The
// script under test is the one RewardAdScript::instance() returns, so tests drive it directly and
// watch the service through `ads`.
class RewardAdScriptTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the data directory exists before the
  // settings and the profile are written into it.
  RewardAdScriptTest() {
    auto service = std::make_unique<SimulatedAdService>();
    // Taken before the move, because Install receives the ownership; `ads` only observes the
    // service.
    ads = service.get();
    AdService::Install(std::move(service));
    // A load takes half a second and the countdown one second, so the tests' steps of 0.6 s
    // outlast a load and a step of 0.5 s ends inside the countdown.
    UseSettings({{"AD_APP_KEY", kKey}, {"adLoadDelaySeconds", 0.5}, {"adCountdownSeconds", 1}});
    saveControl::instance().InitializeData();
    // The 金币 reward adds 100, so 50 tells the states apart: 50 is unpaid, 150 paid once, 250 paid
    // twice.
    saveControl::instance().pm.金币 = 50;
    saveControl::instance().save();
  }
  ~RewardAdScriptTest() override { AdService::Install(nullptr); }

  void UseSettings(const nlohmann::ordered_json& settings) {
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before MergeSettings reads it.
    std::ofstream(world.dataDir() / "settings.json") << settings.dump();
    world.content().MergeSettings(world.dataDir() / "settings.json");
  }
  // Reads the id through the same parser as the script, so the expected log lines follow whatever
  // placement the content configures.
  std::string Placement() { return RewardAdScript::ReadSettings(world.content().settings()).placementId; }
  // Reads the gold back from storage instead of from the live profile, after closing the open save
  // files. A load or conversion that fails gives -1, which no test expects, so it shows up as a
  // failed comparison.
  int StoredGold() {
    SaveFile::CloseAll();
    LoadResult stored = SaveFile::Named().Load(saveControl::kKey, saveControl::kRecordType);
    myPlayerModel profile;
    if (!stored.ok() || FromJson(stored.json, profile, "player")) return -1;
    return profile.金币;
  }

  // Declared first, so it outlives the other members and still exists while the fixture's
  // destructor uninstalls the advert service.
  Harness world;
  SimulatedAdService* ads = nullptr;
  RewardAdScript& script = RewardAdScript::instance();
};

TEST_F(RewardAdScriptTest, StartingAgainSubscribesOnceAndKeepsOneLoad) {
  // The second call must change nothing: a second subscription to one of the eight notifications
  // would make the script handle that event twice.
  script.开始();
  script.开始();
  for (AdNotification* n : {&ads->loaded, &ads->loadFailed, &ads->playbackStarted, &ads->playbackEnded,
                            &ads->playFailed, &ads->clicked, &ads->rewardEarned, &ads->closed})
    EXPECT_EQ(n->subscribers(), 1u);
  EXPECT_TRUE(ads->started());
  EXPECT_FALSE(ads->verbose());
  EXPECT_EQ(ads->counts().loadsRequested, 1) << "no second load while one is under way";
  EXPECT_TRUE(script.loading);
  EXPECT_TRUE(world.log().Contains("InitSDK"));
  EXPECT_TRUE(world.log().Contains("LoadReward"));

  // Just past the load delay of 0.5 s, so the advert requested by the first call has arrived.
  world.StepSeconds(0.6);
  EXPECT_FALSE(script.loading);
  EXPECT_TRUE(script.广告就绪());
  EXPECT_TRUE(world.log().Contains("Developer callback onAdLoad :" + Placement()));
  for (const LogCapture::Line& line : world.log().Lines())
    EXPECT_EQ(line.text.find(kKey), std::string::npos) << "the key is never logged: " << line.text;
}

TEST_F(RewardAdScriptTest, TheGoldRewardAddsExactly100RefreshesTheHubAndSavesInOneFrame) {
  world.runtime().StartScene("Hub");  // its screen starts the advert service
  world.Step(2);
  // An assertion that stops the test, since the next line dereferences the instance.
  ASSERT_TRUE(characterSelect::instance);
  Text* shown = characterSelect::instance->金币.get();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, "50");
  world.StepSeconds(0.6);
  script.ShowRewardAD("金币");
  ASSERT_TRUE(ads->IsShowing());
  // Steps one frame at a time and stops in the frame that pays, so the checks below see the label
  // and the save of that very frame. The bound ends the loop after 199 frames when no reward
  // comes, and the comparison with 150 then fails.
  int frames = 0;
  while (saveControl::instance().pm.金币 == 50 && ++frames < 200) world.Step();
  EXPECT_EQ(saveControl::instance().pm.金币, 150);
  EXPECT_EQ(shown->text, "150") << "in the frame of the payment";
  EXPECT_EQ(StoredGold(), 150) << "saved in that frame too";
  ASSERT_TRUE(UiDriver::ClickPath("广告/关闭")) << UiDriver::lastFailure();
  // Frames after the close, in which a second payment would show.
  world.StepSeconds(1.0);
  EXPECT_EQ(saveControl::instance().pm.金币, 150) << "paid once";
  EXPECT_EQ(script.rewardsPaid("金币"), 1);
}

TEST_F(RewardAdScriptTest, ClosingBeforeTheRewardPaysNothingAndLoadsTheNext) {
  script.开始();
  world.StepSeconds(0.6);
  script.ShowRewardAD("金币");
  ASSERT_TRUE(ads->IsShowing());
  EXPECT_TRUE(world.log().Contains("Developer onAdVideoStartEvent------->{\"network\":\"simulated\""));
  // Half of the one-second countdown, so the advert closes before its reward is earned.
  world.StepSeconds(0.5);
  ads->Close();
  // Long enough for the next load to finish and for a late payment to appear.
  world.StepSeconds(2.0);
  EXPECT_EQ(saveControl::instance().pm.金币, 50);
  EXPECT_EQ(script.rewardsPaid("金币"), 0);
  // One load from 开始 and one from the close.
  EXPECT_EQ(ads->counts().loadsRequested, 2) << "the next advert was asked for on closing";
  EXPECT_TRUE(script.广告就绪());
}

TEST_F(RewardAdScriptTest, OneRewardAFrameForTheLatestKey) {
  script.开始();
  world.StepSeconds(0.6);
  bool offlinePaid = false;
  // The request that gets replaced; its callback sets a flag that must stay false to the end.
  script.离线双倍(300, 1704067200, [&] { offlinePaid = true; });
  ASSERT_TRUE(ads->IsShowing());
  script.ShowRewardAD("金币");  // a second request before the reward: its key is the one paid
  EXPECT_EQ(script.是什麽類型, "金币");
  // Two reward notifications before the next frame: one reward.
  ads->rewardEarned.Send({});
  ads->rewardEarned.Send({});
  // No frame has run since the two notifications, so the gold is still the starting 50.
  EXPECT_EQ(saveControl::instance().pm.金币, 50) << "paid in the per-frame step, not in the notification";
  world.Step();
  EXPECT_EQ(saveControl::instance().pm.金币, 150);
  EXPECT_EQ(StoredGold(), 150) << "saved in the same frame";
  EXPECT_FALSE(script.是否看完);
  // Further frames, to show that the second notification was not queued for a later payment.
  world.Step(5);
  EXPECT_EQ(saveControl::instance().pm.金币, 150);
  EXPECT_FALSE(offlinePaid);
  // Compares the whole object, so an entry for the replaced offline request would fail the test as
  // well.
  EXPECT_EQ(script.AdsReport()["rewardsPaid"], (nlohmann::ordered_json{{"金币", 1}}));
  EXPECT_TRUE(world.log().Contains("是否播放成功True"));
}

TEST_F(RewardAdScriptTest, AFailedLoadIsRetriedByTheNextShowRequestOnly) {
  // Set before 开始, so that the very first load fails.
  UseSettings({{"adFailLoads", true}});
  script.开始();
  world.StepSeconds(0.6);
  EXPECT_FALSE(script.loading);
  EXPECT_TRUE(world.log().Contains("Developer callback onAdLoadFail :" + Placement() +
                                   "--erg.code:204--msg:no advert to show (simulated failure)"));
  // Six times the load delay, ample for an automatic retry to be counted.
  world.StepSeconds(3.0);
  EXPECT_EQ(ads->counts().loadsRequested, 1) << "not retried by itself";

  script.ShowRewardAD("金币");
  EXPECT_EQ(ads->counts().loadsRequested, 2);
  EXPECT_TRUE(world.log().Contains("ad not ready, check your log"));
  // No frame has passed since the previous request, so its load is still pending and must not be
  // doubled.
  script.ShowRewardAD("金币");
  EXPECT_EQ(ads->counts().loadsRequested, 2) << "a load is under way";
  EXPECT_FALSE(ads->IsShowing());
}

TEST_F(RewardAdScriptTest, MalformedSettingsAreContentErrorsThatNameTheKey) {
  // The valid base: each case below copies it and changes one key, so an error can come only from
  // that key.
  const nlohmann::ordered_json good = {{"AD_APP_ID", "a0123456789abc"},
                                       {"AD_APP_KEY", kKey},
                                       {"REWARD_VIDEO_AD_PLACEMENT_ID", "b0123456789abc"}};
  const RewardAdScript::Settings read = RewardAdScript::ReadSettings(good);
  EXPECT_EQ(read.appId, "a0123456789abc");
  EXPECT_EQ(read.placementId, "b0123456789abc");
  EXPECT_EQ(read.simulated.countdownSeconds, 5.0) << "the default";

  struct Case {
    const char* key;
    nlohmann::ordered_json value;
  };
  // In order: an upper-case first letter, one character too many, a leading digit, a letter beyond
  // f, a number for a string, upper-case digits in the key, a negative delay, a string for a
  // number and a number for a boolean.
  for (const Case& c :
       {Case{"AD_APP_ID", "A0123456789abc"}, Case{"AD_APP_ID", "a0123456789abcd"},
        Case{"AD_APP_ID", "10123456789abc"}, Case{"REWARD_VIDEO_AD_PLACEMENT_ID", "b0123456789abg"},
        Case{"REWARD_VIDEO_AD_PLACEMENT_ID", 7}, Case{"AD_APP_KEY", "0123456789ABCDEF0123456789abcdef"},
        Case{"adLoadDelaySeconds", -1}, Case{"adCountdownSeconds", "5"}, Case{"adFailLoads", 1}}) {
    nlohmann::ordered_json bad = good;
    bad[c.key] = c.value;
    SCOPED_TRACE(bad.dump());
    try {
      RewardAdScript::ReadSettings(bad);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
      // Compared as std::string because `==` on two char pointers would compare addresses. Only
      // this key's value must stay out of the message.
      if (c.key == std::string("AD_APP_KEY")) {
        EXPECT_EQ(std::string(e.what()).find(c.value.get<std::string>()), std::string::npos) << "a secret";
      }
    }
  }

  // The environment's key stands for the settings' one, and is checked the same way.
  ::setenv("EMBER_AD_APP_KEY", "ffffffffffffffffffffffffffffffff", 1);
  EXPECT_EQ(RewardAdScript::ReadSettings(good).appKey, "ffffffffffffffffffffffffffffffff");
  ::setenv("EMBER_AD_APP_KEY", "secret", 1);
  try {
    // The settings' own key is valid here, so the error must come from the variable and name it,
    // without repeating its value.
    RewardAdScript::ReadSettings(good);
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("EMBER_AD_APP_KEY"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
  }
  ::unsetenv("EMBER_AD_APP_KEY");

  // Shows that 开始 itself reads the settings and lets the error through to its caller.
  UseSettings({{"AD_APP_ID", "not an id"}});
  EXPECT_THROW(script.开始(), ContentError);
}

}
}
