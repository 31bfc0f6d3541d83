// The simulated store: its login dialog and age check as a player meets them (typing and
// pressing by path), and the checks of the store's settings.

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/content/Reflect.h"
#include "platform/input/Keyboard.h"
#include "platform/services/StoreLogin.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace ember::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The store gets this year as its clock, so the age cases below stay fixed: 2026 - 2008 = 18
// passes and 2026 - 2009 = 17 does not. A change here also moves the expected hint text, which
// names 2026 as its upper bound.
constexpr int kThisYear = 2026;

// A world with a scene, and a store already set up for both the login and the age check. Tests
// open a dialog through `store`, drive it by object path, then read the returned task or the
// collected `answers`.
class SimulatedStoreTest : public ::testing::Test {
 protected:
  SimulatedStoreTest() {
    store.Init({"EmberArena00000001", "", "https://store.example.invalid"});
    // Registered in the constructor body, when `answers` is already built, so the callback may
    // push to it through `this`.
    store.InitAntiAddiction({"EmberArena00000001"}, [this](int code, const std::string& message) {
      answers.push_back({code, message});
    });
  }
  SceneObject* Find(std::string_view path) { return world.engine().activeScene().Find(path); }
  std::string TextAt(std::string_view path) {
    SceneObject* o = Find(path);
    return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<none>";
  }
  /// A press as a player makes it, once the dialog has been up long enough to take presses.
  void Press(const std::string& path) {
    world.StepSeconds(0.2);
    // An ASSERT in a helper returns from the helper only; the calling test goes on after a failed
    // press.
    ASSERT_TRUE(world.Press(path));
  }
  // Takes no path: the text goes to whichever field has the focus. Tests that type right after
  // opening a dialog therefore also check that it focuses its field.
  void Type(const std::string& text) { ASSERT_TRUE(UiDriver::Type(text)) << "no field has the focus"; }

  Harness world;
  SimulatedStoreLogin store{[] { return kThisYear; }};
  struct Answer {
    int code;
    std::string message;
  };
  // Kept as a list so that tests can check how many answers came, not just the last one.
  std::vector<Answer> answers;
};

TEST_F(SimulatedStoreTest, TheLoginDialogLogsInAsTheTypedNameOnALaterFrame) {
  StoreLoginTask task = store.LoginWithStore();
  world.Step();
  EXPECT_FALSE(task.isDone());
  EXPECT_TRUE(store.loginOpen());
  EXPECT_EQ(TextAt("商店登录/窗口/登录/Label"), "登录");
  EXPECT_EQ(TextAt("商店登录/窗口/取消/Label"), "取消");

  // The name field is still untouched here. The refused press must leave the dialog open and the
  // field focused, since the next Type does not click into it first.
  Press("商店登录/窗口/登录");
  EXPECT_FALSE(task.isDone()) << "an empty name cannot log in";
  EXPECT_EQ(TextAt("商店登录/窗口/提示"), "请输入账号名");

  // The spaces around the name must be trimmed: the nickname checked below is the bare name, and
  // the id must equal the one UserFor gives for it.
  Type("  玩家一 ");
  EXPECT_EQ(TextAt("商店登录/窗口/提示"), "") << "the hint goes once the player types";
  Press("商店登录/窗口/登录");
  ASSERT_TRUE(task.isDone());
  ASSERT_TRUE(task.ok()) << task.error();
  EXPECT_EQ(task.user().nickname, "玩家一");
  EXPECT_EQ(task.user().objectId.size(), 24u);
  EXPECT_EQ(task.user().objectId, SimulatedStoreLogin::UserFor("玩家一").objectId)
      << "the same name, the same account";
  EXPECT_NE(task.user().objectId, SimulatedStoreLogin::UserFor("玩家二").objectId);
  auto record = nlohmann::json::parse(task.user().ToString());
  EXPECT_EQ(record["nickname"], "玩家一");
  EXPECT_EQ(record["objectId"], task.user().objectId);
  EXPECT_TRUE(record.contains("avatar"));
  // The store counts as closed at once, while the dialog's object is only expected to be gone
  // after the next step.
  EXPECT_FALSE(store.loginOpen());
  world.Step();
  EXPECT_EQ(Find("商店登录"), nullptr);
}

// No step is run between opening, typing and submitting, so the field must take text as soon as
// the login opens and the task must be done when Submit returns.
TEST_F(SimulatedStoreTest, EnterInTheFieldLogsInAsTheButtonDoes) {
  StoreLoginTask task = store.LoginWithStore();
  Type("勇者");
  ASSERT_TRUE(UiDriver::Submit());
  EXPECT_TRUE(task.ok());
}

TEST_F(SimulatedStoreTest, CancelEscapeOrASceneLoadEndsTheLoginAsCancelled) {
  StoreLoginTask cancelled = store.LoginWithStore();
  Type("玩家一");
  Press("商店登录/窗口/取消");
  ASSERT_TRUE(cancelled.isDone());
  EXPECT_EQ(cancelled.status(), StoreLoginStatus::Cancelled);
  EXPECT_FALSE(store.loginOpen());

  StoreLoginTask escaped = store.LoginWithStore();
  Keyboard::Press(Key::Escape);
  // The key has to be down while a frame runs for the dialog to see it; it is released afterwards
  // so that the later logins do not meet it.
  world.Step();
  Keyboard::Release(Key::Escape);
  ASSERT_TRUE(escaped.isDone()) << "Escape is the dialog's cancel";
  EXPECT_EQ(escaped.status(), StoreLoginStatus::Cancelled);
  world.Step();

  StoreLoginTask interrupted = store.LoginWithStore();
  world.engine().LoadScene("Hub");
  // Nobody presses anything in this part: the pending task must be ended by the loss of the dialog
  // alone, or a caller waiting on it would never get a result.
  world.Step(2);
  ASSERT_TRUE(interrupted.isDone()) << "the dialog went with its scene";
  EXPECT_EQ(interrupted.status(), StoreLoginStatus::Cancelled);
  EXPECT_FALSE(store.loginOpen());
  EXPECT_FALSE(store.LoginWithStore().isDone()) << "a new login opens again";
}

TEST_F(SimulatedStoreTest, ALoginFailsAtOnceWithoutInitOrWhileOneIsOpen) {
  // Init was not called on this one, so the task comes back already failed and no dialog opens.
  SimulatedStoreLogin fresh;
  StoreLoginTask uninitialised = fresh.LoginWithStore();
  EXPECT_TRUE(uninitialised.isDone());
  EXPECT_EQ(uninitialised.status(), StoreLoginStatus::Failed);
  EXPECT_FALSE(fresh.loginOpen());

  StoreLoginTask first = store.LoginWithStore();
  StoreLoginTask second = store.LoginWithStore();
  EXPECT_EQ(second.status(), StoreLoginStatus::Failed);
  EXPECT_FALSE(first.isDone()) << "the open login goes on";
}

// Only the year counts, not the birthday: 2008 gives 18 and passes, 2009 gives 17 and 2026 gives
// 0, both minors. 2027 and 1899 lie just outside the accepted range, "95" lacks four digits, and
// the empty entry presses the button on an untouched field.
TEST_F(SimulatedStoreTest, TheAgeCheckPassesWhoeverIsEighteenThisYear) {
  struct Case {
    const char* year;
    std::optional<int> code;  // none: the dialog refuses the year and stays open
  } cases[] = {
      {"2008", AntiAddictionCode::kPassed},
      {"1900", AntiAddictionCode::kPassed},
      {"2009", AntiAddictionCode::kMinor},
      {"2026", AntiAddictionCode::kMinor},
      {"2027", std::nullopt},
      {"1899", std::nullopt},
      {"95", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    answers.clear();
    store.StartAntiAddiction("abc");
    world.Step();
    ASSERT_TRUE(store.checkOpen());
    EXPECT_EQ(TextAt("防沉迷验证/窗口/确定/Label"), "确定");
    if (*c.year) Type(c.year);
    Press("防沉迷验证/窗口/确定");
    // A refused year sends no answer, as the player may still correct it. Cancelling then sends
    // the one answer, kExited.
    if (!c.code) {
      EXPECT_TRUE(answers.empty());
      EXPECT_TRUE(store.checkOpen());
      EXPECT_EQ(TextAt("防沉迷验证/窗口/提示"), "请输入 1900 到 2026 之间的四位年份");
      Press("防沉迷验证/窗口/取消");
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].code, AntiAddictionCode::kExited);
      EXPECT_EQ(answers[0].message, SimulatedStoreLogin::kExitedMessage);
    } else if (*c.code == AntiAddictionCode::kPassed) {
      ASSERT_EQ(answers.size(), 1u);
      // Compared with the bare number, as is 1030 below, so renumbering the constants fails the
      // test even though the table uses them by name.
      EXPECT_EQ(answers[0].code, 500);
      EXPECT_FALSE(store.checkOpen());
    } else {
      // A minor's answer arrives on confirming, while the dialog is still up. Closing it must not
      // add a kExited answer, hence the second size check after the press.
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].code, 1030);
      EXPECT_EQ(answers[0].message, SimulatedStoreLogin::kMinorMessage);
      // The player is told why; the one button left only closes the dialog.
      EXPECT_THAT(TextAt("防沉迷验证/窗口/说明"), HasSubstr("未成年人不能进入游戏"));
      EXPECT_EQ(Find("防沉迷验证/窗口/确定"), nullptr);
      EXPECT_EQ(TextAt("防沉迷验证/窗口/取消/Label"), "知道了");
      Press("防沉迷验证/窗口/取消");
      EXPECT_EQ(answers.size(), 1u);
    }
    EXPECT_FALSE(store.checkOpen());
    // Lets the closed dialog leave the scene, so that the next case's paths find the new dialog.
    world.Step();
  }
}

TEST_F(SimulatedStoreTest, TheAgeCheckNeedsItsInitialisationAndRunsOneAtATime) {
  SimulatedStoreLogin fresh;
  LogCapture log;
  fresh.StartAntiAddiction("abc");
  EXPECT_FALSE(fresh.checkOpen());
  EXPECT_TRUE(log.Contains("before it was initialised", LogLevel::Error));

  store.StartAntiAddiction("abc");
  store.StartAntiAddiction("abc");
  EXPECT_TRUE(log.Contains("already open", LogLevel::Error));
  int dialogs = 0;
  // Adds one for each root with the dialog's name; a second start that logged its error but still
  // built a dialog would give 2.
  for (const auto& root : world.engine().activeScene().roots()) dialogs += root->name == "防沉迷验证";
  EXPECT_EQ(dialogs, 1);
}

// The checks return an empty string for a good value and a message for a bad one.
TEST(StoreSettingsTest, TheStoreSettingsAreCheckedWithoutShowingTheToken) {
  EXPECT_EQ(CheckClientId("EmberArena00000001"), "");
  EXPECT_EQ(CheckClientToken(std::string(20, 'a') + std::string(20, '7')), "");
  EXPECT_EQ(CheckStoreServer("https://store.example.invalid/api"), "");
  // The good id has 18 characters. These are empty, 17 long, 19 long, 18 long with a hyphen, and
  // one with characters outside ASCII.
  for (const char* bad :
       {"", "EmberArena0000001", "EmberArena000000012", "EmberArena-0000001", "烈焰竞技场0000001"})
    EXPECT_NE(CheckClientId(bad), "") << bad;
  // Has the right length, 39 + 1 = 40, and fails only by its last character. The message may not
  // quote even a short run of the value.
  const std::string secretish = std::string(39, 'q') + "!";
  EXPECT_THAT(CheckClientToken(secretish), Not(HasSubstr("qqqq")));
  for (const char* bad : {"http://store.example.invalid", "https://", "store.example.invalid", "https:// x"})
    EXPECT_NE(CheckStoreServer(bad), "") << bad;
}

/// Merges `json` as the user's settings file over the content's, in a world of its own (a
/// failed merge ends the program, so a world is not used after one); the error, or empty.
std::string Merge(const std::string& json, StoreConfig* config = nullptr) {
  TempDir dir;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // MergeSettings reads it.
  std::ofstream(dir / "settings.json") << json;
  try {
    Harness world;  // the content's own settings are read here, the environment's token too
    world.content().MergeSettings(dir / "settings.json");
    // Read while the world still exists, and reached only if the merge succeeded; after an error
    // `config` keeps what it had.
    if (config) *config = StoreConfig::FromSettings();
  } catch (const ContentError& e) {
    return e.what();
  }
  return {};
}

TEST(StoreSettingsFileTest, AMalformedSettingIsAContentErrorNamingItsKey) {
  const std::string token = std::string(40, 'T');
  StoreConfig config;
  EXPECT_EQ(Merge(R"({"clientID": "EmberArena00000001", "clientToken": ")" + token +
                      R"(", "storeServer": "https://store.example.invalid"})",
                  &config),
            "");
  EXPECT_EQ(config.clientId, "EmberArena00000001");
  EXPECT_EQ(config.clientToken, token);
  EXPECT_EQ(config.serverUrl, "https://store.example.invalid");
  EXPECT_EQ(config.region, StoreRegion::MainlandChina);

  EXPECT_THAT(Merge(R"({"clientID": "short"})"), HasSubstr("clientID"));
  // A value of the wrong JSON type must be reported by its key just like a malformed string.
  EXPECT_THAT(Merge(R"({"clientID": 7})"), HasSubstr("clientID"));
  EXPECT_THAT(Merge(R"({"storeServer": "http://store.example.invalid"})"), HasSubstr("storeServer"));
  std::string badToken = Merge(R"({"clientToken": "secret-but-short"})");
  EXPECT_THAT(badToken, HasSubstr("clientToken"));
  EXPECT_THAT(badToken, Not(HasSubstr("secret-but-short")));
}

TEST(StoreSettingsFileTest, TheEnvironmentsTokenWinsAndIsCheckedToo) {
  // The destructor clears the variable even when an ASSERT leaves the test early, so later tests
  // in this process do not pick it up.
  struct Unset {
    ~Unset() { unsetenv("EMBER_CLIENT_TOKEN"); }
  } unset;
  const std::string fileToken = std::string(40, 'F'), envToken = std::string(40, 'E');
  // Has to be set before Merge, because the Harness built there reads the environment.
  setenv("EMBER_CLIENT_TOKEN", envToken.c_str(), 1);
  StoreConfig config;
  ASSERT_EQ(Merge(R"({"clientToken": ")" + fileToken + "\"}", &config), "");
  EXPECT_EQ(config.clientToken, envToken);

  setenv("EMBER_CLIENT_TOKEN", "not-a-token-at-all", 1);
  // The file holds no token, so the error can only come from the environment, and it must name the
  // variable and not the settings key.
  std::string error = Merge("{}");
  EXPECT_THAT(error, HasSubstr("EMBER_CLIENT_TOKEN"));
  EXPECT_THAT(error, Not(HasSubstr("not-a-token-at-all")));
}

}
}
