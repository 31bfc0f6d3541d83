// The welfare panel: gift codes in either colon form pay once per device and survive a
// restart, anything else is refused; only https links are opened; opening the panel completes
// the first task.

#include <gtest/gtest.h>

#include <fstream>

#include "hub/Restart.h"
#include "hub/fuliManager.h"
#include "meta/DateManager.h"
#include "meta/TaskManager.h"
#include "meta/saveControl.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/ui/UiDriver.h"
#include "ui/ModalWindow.h"
#include "ui/UIManager.h"
#include "ui/utlPath.h"

namespace ember::test {
namespace {

// Drives the welfare panel with simulated clicks and typing, then compares the message window, the
// profile's gold, the Prefs keys and the list of opened addresses. Open has to run before Press or
// Redeem, since both act on the panel it creates. Tests that need other settings write
// settings.json into the data directory and merge it into the running content. The check of the
// settings at start-up needs no panel: it gets edited copies of the default content's settings.
constexpr const char* kPanel = "Canvas上中下/上/福利(Clone)/面板/";
constexpr const char* kFirst = "烈焰竞技:勇者之心永不熄";
constexpr const char* kFirstWide = "烈焰竞技：勇者之心永不熄";
constexpr const char* kSecond = "烈焰竞技:百战成神";
constexpr const char* kWrongCode = "法绝错误。记得法绝里是带作者游戏:这些字和符号的";

class WelfareTest : public ::testing::Test {
 protected:
  WelfareTest() {
    // Both values are static, so a record or hook from an earlier test in the same process would
    // carry over. The members are initialised before this body, so the Harness already exists
    // here.
    DateManager::instance().Unload();
    TaskManager::任务完成提示 = nullptr;
  }
  ~WelfareTest() override { TaskManager::任务完成提示 = nullptr; }

  // The profile is initialised before the panel opens. A failed ASSERT returns from Open only, not
  // from the test that called it.
  void Open() {
    saveControl::instance().InitializeData();
    ASSERT_TRUE(panel = world->OpenPanel<fuliManager>(utlPath::福利));
  }
  void Press(const std::string& button) { ASSERT_TRUE(world->Press(kPanel + button)); }
  /// Types `code` into the emptied field, presses the redeem button and closes the message,
  /// which is returned as "header / body".
  std::string Redeem(const std::string& code) {
    // The field is clicked first because the key strokes that follow name no target of their own.
    Press("txt");
    // Forty deletions cover the longest text typed here, 13 characters (a code of 12 and a space),
    // so nothing of the previous attempt is left.
    UiDriver::Backspace(40);
    if (!code.empty()) {
      EXPECT_TRUE(UiDriver::Type(code)) << code;
    }
    Press("兑换");
    // The list is copied before the button is clicked, because the header and body are still read
    // after the window has closed.
    std::vector<ModalWindowShown> open = ModalWindowBase::openWindows();
    // With no window or several, the result is a string such as "<0 windows>", which equals no
    // expected message, so the caller's comparison fails and shows the count.
    if (open.size() != 1) return "<" + std::to_string(open.size()) + " windows>";
    EXPECT_TRUE(UiDriver::ClickPath("SimpleModalWindow/Panel/Buttons/好滴")) << UiDriver::lastFailure();
    world->StepSeconds(1.5);  // the window closes and goes
    return open[0].header + " / " + open[0].body;
  }

  // Held by pointer so that a test can hand the world to Restart and take its replacement.
  std::unique_ptr<Harness> world = std::make_unique<Harness>();
  // Not owned. After a restart it must be set again through Open.
  fuliManager* panel = nullptr;
};

TEST_F(WelfareTest, EachCodePaysOnceInEitherColonFormAndStaysRedeemedAfterARestart) {
  Open();
  EXPECT_EQ(Redeem(kFirstWide), "恭喜 / 您获得300金币");
  EXPECT_EQ(saveControl::instance().pm.金币, 300);
  // The wide colon was paid, the narrow one is now refused: both spellings share one redeemed
  // mark, anhao1.
  EXPECT_EQ(Redeem(kFirst), "提示 / 您已经领取过奖励");
  EXPECT_EQ(Redeem(kFirstWide), "提示 / 您已经领取过奖励");
  EXPECT_EQ(saveControl::instance().pm.金币, 300);
  EXPECT_EQ(Prefs::GetInt("anhao1"), 1);
  EXPECT_EQ(Prefs::GetInt("anhao2"), 0) << "the codes are independent";

  TempDir kept;
  world = Restart(std::move(world), kept);
  Open();
  EXPECT_EQ(saveControl::instance().pm.金币, 300) << "the gold was saved with the code";
  EXPECT_EQ(Redeem(kFirst), "提示 / 您已经领取过奖励");
  EXPECT_EQ(Redeem(kSecond), "恭喜 / 您获得300金币");
  EXPECT_EQ(saveControl::instance().pm.金币, 600);
  EXPECT_EQ(Prefs::GetInt("anhao2"), 1);
}

TEST_F(WelfareTest, AnythingButACodeIsRefusedAndPaysNothing) {
  Open();
  // Apart from the colon's form the match is exact: spaces before or after are not trimmed, a
  // missing colon or a semicolon does not count, and a code short of its last character is
  // refused.
  for (std::string typed : {std::string(), std::string(kFirst) + " ", " " + std::string(kSecond),
                            std::string("烈焰竞技勇者之心永不熄"), std::string("烈焰竞技;百战成神"),
                            std::string("烈焰竞技:百战成")}) {
    EXPECT_EQ(Redeem(typed), std::string("提示 / ") + kWrongCode) << "\"" << typed << "\"";
  }
  // Settings that hold no two distinct codes (the second of two equal up to their colon could
  // never be redeemed): an error names the key, and no code is taken.
  for (const char* settings : {R"({"giftCodes": ["烈焰竞技:勇者之心永不熄"]})",
                               R"({"giftCodes": ["烈焰竞技:勇者之心永不熄", "烈焰竞技：勇者之心永不熄"]})"}) {
    world->log().Clear();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // MergeSettings reads it.
    std::ofstream(world->dataDir() / "settings.json") << settings;
    world->content().MergeSettings(world->dataDir() / "settings.json");
    // The panel was opened before this merge, yet a code that the default settings accept is
    // refused, so the codes in force are those of the current settings and not those at opening.
    EXPECT_EQ(Redeem(kFirst), std::string("提示 / ") + kWrongCode) << settings;
    EXPECT_TRUE(world->log().Contains("\"giftCodes\"", LogLevel::Error)) << settings;
  }
  EXPECT_EQ(saveControl::instance().pm.金币, 0);
  EXPECT_EQ(Prefs::HasKey("anhao1"), LoadStatus::Missing);
  EXPECT_EQ(Prefs::HasKey("anhao2"), LoadStatus::Missing);
}

TEST_F(WelfareTest, TheLinkButtonsOpenOnlyHttpsAddresses) {
  // The raw string needs the delimiter j because the text has a quote right after "alert(1)",
  // which would end a plain one. Only videoSite is acceptable; the others are plain http, a
  // script, an address with a space, and a number.
  std::ofstream(world->dataDir() / "settings.json") << R"j({"welfareLinks": {
    "videoSite": "https://example.com/v", "chatGroup": "http://example.com/c", "otherGameStore": "javascript:alert(1)",
    "otherGameDownload": "https://example.com/d l", "review": 7}})j";
  world->content().MergeSettings(world->dataDir() / "settings.json");
  Open();
  // The list is static and may hold addresses opened earlier, so only the entries after this
  // position are compared.
  const std::size_t before = Application::openedUrls().size();
  for (const char* button : {"打开哔哩哔哩", "打开扣扣", "打开Tovrin", "下载Tovrin", "点赞"}) Press(button);
  std::vector<std::string> opened(Application::openedUrls().begin() + static_cast<std::ptrdiff_t>(before),
                                  Application::openedUrls().end());
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/v"});
  for (const char* key : {"chatGroup", "otherGameStore", "otherGameDownload", "review"})
    EXPECT_TRUE(world->log().Contains(std::string("\"welfareLinks\".") + key, LogLevel::Error)) << key;
}

TEST_F(WelfareTest, TheContentsLinksAreAllOpenedAndOpeningThePanelCompletesTheFirstTask) {
  // The task panel is built and stepped before the welfare panel opens, so that a TaskManager is
  // already there when the opening is reported.
  world->BuildScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]},
      {"type": "CanvasRaycaster"}], "children": [{"template": "UI/任务面板"}]}]})");
  world->Step();
  TaskManager* tasks = world->engine().FindObjectOfType<TaskManager>();
  ASSERT_NE(tasks, nullptr);
  ASSERT_EQ(tasks->当前任务()->名称, "基础任务_1");
  EXPECT_EQ(tasks->当前任务()->是否满足条件, "未完成");
  Open();
  EXPECT_EQ(tasks->当前任务()->是否满足条件, "完成");

  const std::size_t before = Application::openedUrls().size();
  for (const char* button : {"打开哔哩哔哩", "打开扣扣", "打开Tovrin", "下载Tovrin", "点赞"}) Press(button);
  // Only the number is compared, so a changed link in the content does not break this test.
  EXPECT_EQ(Application::openedUrls().size(), before + 5);
  EXPECT_FALSE(world->log().Contains("", LogLevel::Error));
}

TEST(WelfareSettingsTest, TheStartUpCheckRefusesTheCodesAndLinksThatThePanelWouldRefuse) {
  const Json content = Content::ReadJsonFile(Content::DefaultRoot() / "settings.json");
  EXPECT_NO_THROW(fuliManager::CheckSettings(content, "settings.json"));
  struct Case {
    const char* key;
    Json value;
    std::string where;
  };
  // A null value means that the key is removed. The expected place is the first link that is
  // missing: without welfareLinks that is videoSite, and with videoSite present it is chatGroup.
  const Case cases[] = {
      {"giftCodes", nullptr, "giftCodes"},
      {"giftCodes", Json::object({{"0", kFirst}, {"1", kSecond}}), "giftCodes"},
      {"giftCodes", Json::array({kFirst, ""}), "giftCodes"},
      {"giftCodes", Json::array({kFirst, kFirstWide}), "giftCodes"},
      {"welfareLinks", nullptr, "welfareLinks/videoSite"},
      {"welfareLinks", Json::object({{"videoSite", "https://example.com/v"}}), "welfareLinks/chatGroup"},
  };
  for (const Case& c : cases) {
    // The inner parentheses make a std::string first; adding two character pointers would not
    // compile.
    SCOPED_TRACE(c.key + (" = " + c.value.dump()));
    // Each case edits its own copy of valid settings, so the error can only come from that one
    // change.
    Json settings = content;
    if (c.value.is_null())
      settings.erase(c.key);
    else
      settings[c.key] = c.value;
    try {
      fuliManager::CheckSettings(settings, "settings.json");
      // Reached only when CheckSettings did not throw.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "settings.json");
      EXPECT_EQ(e.where(), c.where);
    }
  }
  Json plain = content;
  plain["welfareLinks"]["review"] = "http://example.com/r";
  EXPECT_THROW(fuliManager::CheckSettings(plain, "settings.json"), ContentError) << "only https is opened";
}

}
}
