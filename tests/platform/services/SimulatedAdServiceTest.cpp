// The simulated advert provider: loads after a delay of real time, shows an overlay above every
// canvas whose countdown grants the reward only at its end, and sends "closed" once per show.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/services/SimulatedAdService.h"
#include "platform/ui/UiFixture.h"

namespace ember::test {
namespace {

// The expected JSON in the load test spells this value out again, so the two have to change
// together.
constexpr const char* kPlacement = "b1f2e3d4c5b6a7";

// Listens to all eight notifications of one started service, counting them by name and keeping the
// latest event of each. Tests move time on by ticking the engine, then compare the counts with
// what the overlay shows.
class SimulatedAdServiceTest : public UiTest {
 protected:
  SimulatedAdServiceTest() {
    // A load before the start fails at once, so the service is started here for all tests; the
    // failure test makes its own idle one.
    ads.Start("a0123456789abc", "00112233445566778899aabbccddeeff");
    for (auto [name, notification] : std::map<std::string, AdNotification*>{{"loaded", &ads.loaded},
                                                                            {"loadFailed", &ads.loadFailed},
                                                                            {"started", &ads.playbackStarted},
                                                                            {"ended", &ads.playbackEnded},
                                                                            {"playFailed", &ads.playFailed},
                                                                            {"clicked", &ads.clicked},
                                                                            {"reward", &ads.rewardEarned},
                                                                            {"closed", &ads.closed}})
      notification->Subscribe([this, name = name](const AdEvent& e) {
        ++heard[name];
        last[name] = e;
      });
  }
  // The time scale is static, and a test that stops it would otherwise leave later tests paused.
  ~SimulatedAdServiceTest() override { Time::timeScale = 1.0f; }

  // The tests count on about sixty ticks to a second: 55 fall short of the one-second load delay
  // and 65 pass it.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick();
  }
  // Waits out the load delay before showing, since Show without a ready advert fails. A failed
  // assertion leaves this helper and not the calling test.
  void LoadAndShow() {
    ads.Load(kPlacement, {});
    Frames(65);
    ASSERT_TRUE(ads.IsReady(kPlacement));
    ads.Show(kPlacement);
  }
  // Usable only while the overlay stands, as the object found is not checked for null.
  std::string Countdown() { return Find("广告/倒计时")->GetComponent<Text>()->text; }

  SimulatedAdService ads{{.loadDelaySeconds = 1.0, .countdownSeconds = 2.0}};
  // Indexing a name not heard yet adds it with a count of 0, so tests can ask for events that did
  // not come.
  std::map<std::string, int> heard;
  std::map<std::string, AdEvent> last;
};

TEST_F(SimulatedAdServiceTest, ALoadEndsAfterItsDelayInRealTimeAndIsNotStartedTwice) {
  Time::timeScale = 0.0f;  // a paused run: the provider's clock is real time
  ads.Load(kPlacement, {{"userId", "1"}});
  ads.Load(kPlacement, {});
  EXPECT_TRUE(ads.IsLoading(kPlacement));
  EXPECT_EQ(ads.counts().loadsRequested, 1) << "no second load while one is under way";
  Frames(55);
  EXPECT_FALSE(ads.IsReady(kPlacement));
  EXPECT_EQ(heard["loaded"], 0);
  Frames(10);
  EXPECT_TRUE(ads.IsReady(kPlacement));
  EXPECT_FALSE(ads.IsLoading(kPlacement));
  // One notification for the two calls: the second Load neither counts as a request nor adds an
  // event of its own.
  EXPECT_EQ(heard["loaded"], 1);
  EXPECT_EQ(last["loaded"].placementId, kPlacement);
  EXPECT_EQ(last["loaded"].InfoJson(), R"({"network":"simulated","placementId":"b1f2e3d4c5b6a7"})");
}

TEST_F(SimulatedAdServiceTest, FailuresComeAsNotificationsWithACode) {
  SimulatedAdService idle;
  int notStarted = 0;
  // No tick follows the Load, so the code must arrive during the call itself.
  idle.loadFailed.Subscribe([&](const AdEvent& e) { notStarted = e.errorCode; });
  idle.Load(kPlacement, {});
  EXPECT_EQ(notStarted, SimulatedAdService::kNotStarted) << "a load before the start fails at once";

  ads.Show(kPlacement);
  EXPECT_EQ(heard["playFailed"], 1) << "nothing ready to show";
  EXPECT_EQ(last["playFailed"].errorCode, SimulatedAdService::kNotReady);
  EXPECT_EQ(ads.overlay(), nullptr);

  ads.options.failLoads = true;
  ads.Load(kPlacement, {});
  // A simulated failure takes as long as a successful load, so the wait is the same.
  Frames(65);
  EXPECT_EQ(heard["loadFailed"], 1);
  EXPECT_EQ(heard["loaded"], 0);
  EXPECT_FALSE(ads.IsReady(kPlacement));
  EXPECT_FALSE(ads.IsLoading(kPlacement)) << "a failed load may be asked for again";
  // The j in the raw string's delimiter is needed because the message ends in a bracket followed
  // by a quote, which would close a plain raw string.
  EXPECT_EQ(last["loadFailed"].ErrorJson(),
            R"j({"code":204,"message":"no advert to show (simulated failure)"})j");
}

TEST_F(SimulatedAdServiceTest, TheRewardComesOnlyWhenTheCountdownHasRunOutAndClosedOnce) {
  LoadAndShow();
  SceneObject* overlay = Find("广告");
  ASSERT_NE(overlay, nullptr);
  // The persistent scene is kept when another scene is loaded, so the overlay stays up through a
  // scene change.
  EXPECT_EQ(overlay->scene(), &engine.persistentScene());
  EXPECT_GT(overlay->GetComponent<Canvas>()->sortingOrder, 30000) << "above the modal windows";
  EXPECT_FALSE(ads.IsReady(kPlacement)) << "an advert is shown once";
  EXPECT_EQ(heard["started"], 1);
  EXPECT_EQ(Countdown(), "2 秒后可获得奖励");

  // About 1.2 of the 2 seconds have passed, and the 0.8 left are shown rounded up as 1. Sixty more
  // ticks bring it to about 2.2, past the end.
  Frames(70);
  EXPECT_EQ(Countdown(), "1 秒后可获得奖励");
  EXPECT_EQ(heard["reward"], 0);
  Frames(60);
  EXPECT_EQ(heard["reward"], 1);
  EXPECT_EQ(heard["ended"], 1);
  EXPECT_EQ(Countdown(), "已获得奖励，可以关闭");
  Frames(60);
  EXPECT_EQ(heard["reward"], 1) << "one reward per show";
  EXPECT_EQ(heard["closed"], 0) << "the viewer closes it";

  ASSERT_TRUE(UiDriver::ClickPath("广告/关闭")) << UiDriver::lastFailure();
  EXPECT_FALSE(ads.IsShowing());
  // A second close after the button's must send nothing; the tick gives a late notification the
  // chance to appear before the count is checked.
  ads.Close();
  engine.Tick();
  EXPECT_EQ(heard["closed"], 1);
  EXPECT_EQ(last["closed"].info.at("rewarded"), "true");
  EXPECT_EQ(Find("广告"), nullptr);
  EXPECT_EQ(ads.counts().shows, 1);
  EXPECT_EQ(ads.counts().rewards, 1);
}

TEST_F(SimulatedAdServiceTest, ClosingBeforeTheEndEarnsNothing) {
  // Both ways of closing run on one service, so the second round also shows that an advert closed
  // early does not block the next load.
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "the close button");
    heard.clear();
    LoadAndShow();
    Frames(30);
    if (escape) {
      Keyboard::Press(Key::Escape);
      engine.Tick();
      // Keyboard state is static, so the key is let go before anything else runs.
      Keyboard::Release(Key::Escape);
    } else {
      ASSERT_TRUE(UiDriver::ClickPath("广告/关闭")) << UiDriver::lastFailure();
    }
    // With the 30 ticks before closing this is nearly four seconds, well past the countdown; one
    // still running behind the closed overlay would have granted the reward by now.
    Frames(200);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(heard["closed"], 1);
    EXPECT_EQ(heard["reward"], 0);
    EXPECT_EQ(heard["ended"], 0);
    EXPECT_EQ(last["closed"].info.at("rewarded"), "false");
  }
}

TEST_F(SimulatedAdServiceTest, TheOverlayCoversEveryCanvasAndOutlivesASceneLoad) {
  // Accepts any scene name and builds nothing, so the load replaces the active scene with an empty
  // one and whatever remains was kept by the engine.
  struct NoScenes : SceneSource {
    bool Exists(const std::string&) const override { return true; }
    std::shared_ptr<void> Prepare(const std::string&) const override { return nullptr; }
    void Build(const std::shared_ptr<void>&, Scene&) override {}
  } source;
  engine.SetSceneSource(&source);
  // A window at the modal windows' order, with a button where the advert's picture is.
  Build(CanvasScene(R"([{"name": "OK", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
                         {"type": "Image"}, {"type": "Button"}]}])",
                    R"(, "sortingOrder": 30000)"));
  int pressed = 0;
  Find("Canvas/OK")->GetComponent<Button>()->onClick.AddListener([&] { ++pressed; });
  LoadAndShow();
  // The driver reports failure because the press did not reach the button, yet the press was made,
  // and it lands on the picture above it.
  EXPECT_FALSE(UiDriver::Click(*Find("Canvas/OK"))) << "the advert covers it";
  EXPECT_EQ(heard["clicked"], 1) << "the press went to the advert's picture";
  ASSERT_TRUE(UiDriver::ClickPath("广告/画面")) << UiDriver::lastFailure();
  EXPECT_EQ(heard["clicked"], 2);

  engine.LoadScene("Next");
  // Enough ticks for the whole two-second countdown. A load that restarted it or removed the
  // overlay would show in these checks.
  Frames(130);
  EXPECT_TRUE(ads.IsShowing()) << "still there after the load";
  EXPECT_EQ(heard["reward"], 1) << "and its countdown went on";
  ASSERT_TRUE(UiDriver::ClickPath("广告/关闭")) << UiDriver::lastFailure();
  EXPECT_EQ(pressed, 0);
}

}
}
