// The title screen's login gate against a store whose answers the test gives: the first launch,
// the pass that opens the gate for good, and the answers and failures that keep it locked.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/content/Content.h"
#include "platform/services/StoreLogin.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiDriver.h"
#include "services/storeLogin.h"
#include "support/Harness.h"

namespace ember::test {
namespace {

/// A store that records what the game asks of it and answers when the test says so.
class ScriptedStore : public StoreLogin {
 public:
  void Init(const StoreConfig& c) override {
    ++inits;
    config = c;
  }
  // Keeps the callback instead of answering, so a test picks both the code and the moment of the
  // answer.
  void InitAntiAddiction(const AntiAddictionConfig& c, AntiAddictionCallback cb) override {
    ++antiAddictionInits;
    antiAddiction = c;
    callback = std::move(cb);
  }
  // Returns an unfinished task and keeps one for the test. Finishing the kept one has to reach the
  // game's, so this relies on copies of a task sharing their state.
  StoreLoginTask LoginWithStore() override {
    ++logins;
    task = StoreLoginTask::Pending();
    return *task;
  }
  void StartAntiAddiction(const std::string& userId) override { checks.push_back(userId); }
  // The sum of all four kinds of request; zero proves that the game did not touch the store.
  int calls() const { return inits + antiAddictionInits + logins + static_cast<int>(checks.size()); }

  int inits = 0, antiAddictionInits = 0, logins = 0;
  StoreConfig config;
  AntiAddictionConfig antiAddiction;
  AntiAddictionCallback callback;
  // Empty until the first login, which lets LogInAs check that the button really started one.
  std::optional<StoreLoginTask> task;
  std::vector<std::string> checks;
};

// Starts every test on the title screen of a first launch. Tests press the login button, finish
// the task the store handed out, then call the stored callback, and read the gate through the two
// buttons and GateState().
class StoreLoginGateTest : public ::testing::Test {
 protected:
  StoreLoginGateTest() { Launch(); }
  ~StoreLoginGateTest() override { StoreLogin::Install(nullptr); }

  /// Opens the title screen as a new launch of the game does, with a fresh store.
  void Launch() {
    // The cast holds because Install gives back the service it was just passed. A new store also
    // resets the counts, so each launch is measured alone.
    store = static_cast<ScriptedStore*>(StoreLogin::Install(std::make_unique<ScriptedStore>()));
    world.runtime().StartScene("Title");
    world.Step();
  }
  // Finds inactive objects too and then asks whether the object is active in its hierarchy. A
  // missing object counts as not shown.
  bool Shown(std::string_view path) {
    SceneObject* o = world.engine().activeScene().Find(path, true);
    return o && o->activeInHierarchy();
  }
  void PressLogin() {
    world.StepSeconds(0.1);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(world.Press("Canvas/登录"));
  }
  /// The store's login ends with the account `id`, and the game starts its check.
  void LogInAs(const std::string& id) {
    PressLogin();
    ASSERT_TRUE(store->task);
    store->task->Finish(StoreLoginStatus::Ok, {id, "玩家一", ""}, "");
    // The game notices the finished login in a frame, not inside Finish.
    world.Step();
    // Expects exactly one check, so a test that logs in repeatedly on one store must clear
    // `checks` before each call.
    ASSERT_EQ(store->checks, std::vector<std::string>{id});
  }

  Harness world;
  ScriptedStore* store = nullptr;
};

TEST_F(StoreLoginGateTest, AFirstLaunchShowsOnlyTheLoginButtonAndSetsTheStoreUp) {
  EXPECT_TRUE(Shown("Canvas/登录"));
  EXPECT_FALSE(Shown("Canvas/真的开始"));
  EXPECT_STREQ(storeLogin::GateState(), "locked");

  EXPECT_EQ(store->inits, 1);
  // Read from the content, so the test holds for whichever id is configured; login and
  // anti-addiction must both get this same id.
  const std::string clientId = world.content().settings().at("clientID").get<std::string>();
  EXPECT_EQ(store->config.clientId, clientId);
  EXPECT_EQ(store->config.region, StoreRegion::MainlandChina);
  EXPECT_EQ(store->antiAddictionInits, 1);
  EXPECT_EQ(store->antiAddiction.gameId, clientId);
  EXPECT_TRUE(store->antiAddiction.useStoreLogin);
  EXPECT_FALSE(store->antiAddiction.showSwitchAccount);
  EXPECT_EQ(store->logins, 0) << "the login waits for the button";
}

TEST_F(StoreLoginGateTest, TheAnswer500OpensTheGateAtOnceAndEveryLaterLaunchSkipsTheStore) {
  LogInAs("5f2b9c");
  EXPECT_TRUE(world.log().Contains(R"(login success:{"objectId":"5f2b9c","nickname":"玩家一","avatar":""})"));
  // The account is known but the anti-addiction answer is still due, so the login button stays up.
  EXPECT_STREQ(storeLogin::GateState(), "checking");
  EXPECT_TRUE(Shown("Canvas/登录"));

  store->callback(AntiAddictionCode::kPassed, "");
  // At once, inside the callback: no frame in between.
  EXPECT_TRUE(Shown("Canvas/真的开始"));
  EXPECT_FALSE(Shown("Canvas/登录"));
  EXPECT_STREQ(storeLogin::GateState(), "open");
  EXPECT_EQ(Prefs::GetInt("成年人"), 1);
  EXPECT_TRUE(world.log().Contains("500"));

  // The prefs are closed between the two launches, as when the game is restarted, and the new
  // store starts with no calls counted.
  Prefs::Close();
  Launch();
  EXPECT_TRUE(Shown("Canvas/真的开始"));
  EXPECT_FALSE(Shown("Canvas/登录"));
  EXPECT_STREQ(storeLogin::GateState(), "open");
  EXPECT_EQ(store->calls(), 0) << "the store is not even initialised";
}

TEST_F(StoreLoginGateTest, AnyOtherAnswerKeepsTheLoginButton) {
  // Besides the two named refusals, these include zero, a negative code and 501, right next to the
  // passing 500, so only the exact code may open the gate.
  for (int code : {AntiAddictionCode::kMinor, AntiAddictionCode::kExited, 0, 200, 501, -1}) {
    SCOPED_TRACE(code);
    // All passes share one store, and LogInAs accepts only a single recorded check.
    store->checks.clear();
    LogInAs("5f2b9c");
    store->callback(code, "未成年人");
    world.Step();
    EXPECT_TRUE(Shown("Canvas/登录"));
    EXPECT_FALSE(Shown("Canvas/真的开始"));
    EXPECT_STREQ(storeLogin::GateState(), "locked");
    // Nothing may be stored, or the next launch would skip the store after a refusal.
    EXPECT_EQ(Prefs::HasKey("成年人"), LoadStatus::Missing);
  }
  // Six codes with one login each, all on the store of the first launch.
  EXPECT_EQ(store->logins, 6) << "the button logs in again each time";
}

TEST_F(StoreLoginGateTest, AFailedOrCancelledLoginKeepsTheButtonAndWritesNothing) {
  for (StoreLoginStatus failure : {StoreLoginStatus::Cancelled, StoreLoginStatus::Failed}) {
    // Emptied for each pass, so the final check covers this failure alone.
    world.log().Clear();
    PressLogin();
    EXPECT_STREQ(storeLogin::GateState(), "loggingIn");
    store->task->Finish(failure, {}, "the player cancelled the login");
    world.Step();
    EXPECT_TRUE(Shown("Canvas/登录"));
    EXPECT_FALSE(Shown("Canvas/真的开始"));
    EXPECT_STREQ(storeLogin::GateState(), "locked");
    EXPECT_TRUE(store->checks.empty());
    EXPECT_EQ(Prefs::HasKey("成年人"), LoadStatus::Missing);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(world.log().Lines().empty()) << world.log().Lines().front().text;
  }
}

// Null tells "no login screen in this scene" apart from the state "locked".
TEST_F(StoreLoginGateTest, TheGateStateIsNullWithoutATitleScreen) {
  world.runtime().StartScene("Hub");
  world.Step();
  EXPECT_EQ(storeLogin::GateState(), nullptr);
}

}
}
