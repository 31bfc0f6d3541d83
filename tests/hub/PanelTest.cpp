// The panel manager and the panels of the hub: opening, hiding and destroying panels by path,
// widget lookup by object name, button routing, the screen fit and the map buttons.

#include <gtest/gtest.h>

#include "hub/ChatManager.h"
#include "hub/allButtion.h"
#include "hub/背包.h"
#include "meta/saveControl.h"
#include "platform/core/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "support/Harness.h"
#include "ui/UIManager.h"
#include "ui/utlPath.h"
#include "ui/屏幕分辨调整.h"

namespace ember::test {
namespace {

// Opens, hides and destroys panels through the shared panel manager, and presses buttons in small
// scenes built from JSON. A panel arrives through a callback some frames after it is asked for, so
// tests step the world until the callback has run before they look at it. The opened panels live
// in the engine's persistent scene, while the built scenes are searched through the active one.
// The map tests also read the shared profile, which is put back to its default before each test.
class PanelTest : public ::testing::Test {
 protected:
  PanelTest() {
    saveControl::instance().pm = saveControl::DefaultProfile();
    world.Step();
  }
  /// Opens `path` and runs frames until its load has finished.
  template <class T>
  T* Open(const std::string& path, UI_Layer layer = UI_Layer::Top) {
    T* got = nullptr;
    int calls = 0;
    UIManager::instance().ShowPanel<T>(path, layer, [&](T* panel) {
      got = panel;
      ++calls;
    });
    // The callback writes to locals of this function through references, so the wait has to come
    // before the return.
    EXPECT_TRUE(world.StepUntil([&] { return calls > 0; })) << path;
    world.Step(2);
    // The two extra frames above give a repeated callback time to show up in the count, which must
    // stay at one.
    EXPECT_EQ(calls, 1) << path;
    return got;
  }
  int Copies(const std::string& rootName) {
    int n = 0;
    std::vector<basePanel*> panels;
    for (const auto& root : engine().persistentScene().roots()) root->GetComponentsInChildren(panels, true);
    // The true takes in inactive objects as well, so a hidden copy is counted like a visible one.
    for (basePanel* p : panels) n += p->object().name == rootName;
    return n;
  }
  Engine& engine() { return world.engine(); }
  Harness world;
};

TEST_F(PanelTest, ShowingAnOpenPanelPassesItAgainAndHiddenStaysHidden) {
  ChatManager* chat = Open<ChatManager>(utlPath::聊天室);
  ASSERT_NE(chat, nullptr);
  // The panel was asked for on the Top layer, and its parent is the object named 上.
  EXPECT_EQ(chat->object().transform().parent()->object().name, "上");
  EXPECT_EQ(Open<ChatManager>(utlPath::聊天室), chat) << "no second copy";
  EXPECT_EQ(Copies("聊天室(Clone)"), 1);

  UIManager::instance().HidePanel(utlPath::聊天室);
  // Showing a hidden panel still calls back with the same pointer, but leaves it inactive. A
  // caller that wants it visible has to activate it itself.
  EXPECT_EQ(Open<ChatManager>(utlPath::聊天室), chat);
  EXPECT_FALSE(chat->object().activeSelf()) << "ShowPanel does not show a hidden panel";
  // The lookup checks the class as well as the path: the chat room is there, but not as a 背包.
  EXPECT_EQ(UIManager::instance().GetPanel<背包>(utlPath::聊天室), nullptr) << "another class";
  EXPECT_EQ(UIManager::instance().GetPanel<ChatManager>(utlPath::聊天室), chat);

  UIManager::instance().DestroyPanel(utlPath::聊天室);
  // A frame passes between destroying the panel and asking for it again. The new request then has
  // to load a fresh, active copy, and the count of one shows that the old one is gone.
  world.Step();
  ChatManager* again = Open<ChatManager>(utlPath::聊天室);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->object().activeSelf());
  EXPECT_EQ(Copies("聊天室(Clone)"), 1);
}

TEST_F(PanelTest, ASecondShowWhileLoadingWaitsForTheSamePanel) {
  std::vector<ChatManager*> got;
  // Both requests are made before a frame runs, so the second arrives while the first is still
  // loading. Each callback must run, and both must get the one panel.
  for (int i = 0; i < 2; ++i)
    UIManager::instance().ShowPanel<ChatManager>(utlPath::聊天室, UI_Layer::Top,
                                                 [&](ChatManager* p) { got.push_back(p); });
  ASSERT_TRUE(world.StepUntil([&] { return got.size() == 2; }));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(Copies("聊天室(Clone)"), 1);
}

TEST_F(PanelTest, AMissingPanelLogsAnErrorAndCallsNothing) {
  bool called = false;
  UIManager::instance().ShowPanel<ChatManager>("UI/没有这个面板", UI_Layer::Top, [&](ChatManager*) { called = true; });
  // The error appears only once the load has been tried, so the test waits for the log line before
  // it checks that the callback was not called.
  EXPECT_TRUE(world.StepUntil([&] { return world.log().Contains("UI/没有这个面板", LogLevel::Error); }));
  EXPECT_FALSE(called);
  // A failed load leaves no entry behind in the manager.
  EXPECT_TRUE(UIManager::instance().panelDic.empty());
}

TEST_F(PanelTest, WidgetsAreFoundByNameAndButtonsRouteToClick) {
  world.BuildScene(
      R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
      {"type": "CanvasRaycaster"}], "children": [
    {"name": "P", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                 {"type": "basePanel"}], "children": [
      {"name": "标签", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Text", "text": "first"}]},
      {"name": "标签", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Text", "text": "second"}]},
      {"name": "开始", "components": [{"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
                                     {"type": "Button"}]}]},
    {"name": "Chat", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "ChatManager"}], "children": [
      {"name": "按钮", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [100, 100]}, {"type": "Image"},
                                     {"type": "Button"}]}]}]}]})");
  world.Step();
  auto* panel = engine().activeScene().Find("Canvas/P", true)->GetComponent<basePanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetControl<Text>("标签"), nullptr);
  // Two children are named 标签; the lookup returns the first in scene order, whose text is "first".
  EXPECT_EQ(panel->GetControl<Text>("标签")->text, "first");
  EXPECT_EQ(panel->GetControl<Button>("标签"), nullptr) << "a name listed, but no widget of that kind";
  EXPECT_EQ(panel->GetControl<Text>("无"), nullptr);

  // Cleared so that the check after the click sees only what the click itself logged.
  world.log().Clear();
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/P/开始")) << UiDriver::lastFailure();
  EXPECT_TRUE(world.log().Contains("开始"));

  auto* chat = engine().activeScene().Find("Canvas/Chat", true)->GetComponent<ChatManager>();
  // The chat room has a child button, yet lists no widgets. The click below must therefore land
  // and still log nothing.
  EXPECT_TRUE(chat->controlDic.empty());
  world.log().Clear();
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/Chat/按钮")) << UiDriver::lastFailure();
  EXPECT_TRUE(world.log().Lines().empty()) << "the chat room routes no presses";
}

TEST(ScreenFit, TakesTheSmallerRatio) {
  屏幕分辨调整 fit;
  struct Case {
    float width, height, scale;
  };
  // The cases fit a reference of 1080 x 1920. For 1080 x 2400 the ratios are 1 and 1.25, for 1440
  // x 1920 they are 1.33 and 1, and for 720 x 1280 both are 0.667.
  for (Case c : {Case{1080, 2400, 1.0f}, Case{1440, 1920, 1.0f}, Case{720, 1280, 0.6666667f}})
    EXPECT_FLOAT_EQ(fit.ScaleFor(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST_F(PanelTest, ScreenFitSetsTheCanvasScaler) {
  // The screen size is static and shared with later tests, so it is saved here and put back at the
  // end. The new size is set before the scene is built, so that the component finds it when it
  // starts.
  int w = Screen::width, h = Screen::height;
  Screen::width = 720;
  Screen::height = 1280;
  world.BuildScene(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
                        {"type": "屏幕分辨调整"}]}]})");
  world.Step();
  auto& scaler = *engine().activeScene().Find("C")->GetComponent<CanvasScaler>();
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({720, 1280}), 0.6666667f);
  Screen::width = w;
  Screen::height = h;
}

TEST_F(PanelTest, AMapButtonMarksItselfAloneAndSetsTheCurrentMap) {
  std::string buttons;
  for (const char* name : {"0", "1", "2", "x"}) {
    std::string children;
    // Gives each button eight children, c0 to c7. The eighth, c7, is the one that serves as the
    // marker below.
    for (int i = 0; i < 8; ++i) children += std::string(i ? "," : "") + R"({"name": "c)" + std::to_string(i) + R"("})";
    buttons += std::string(buttons.empty() ? "" : ",") + R"({"name": ")" + name +
               R"(", "components": [{"type": "Button"}], "children": [)" + children + "]}";
  }
  world.BuildScene(R"({"objects": [{"name": "Maps", "components": [{"type": "allButtion", "buttonList":
      ["#Maps/0:Button", "#Maps/1:Button", "#Maps/2:Button", "#Maps/x:Button"]}], "children": [)" + buttons + "]}]}");
  world.Step();
  auto marker = [&](const char* name) { return engine().activeScene().Find(std::string("Maps/") + name + "/c7", true)->activeSelf(); };
  // Presses the button component directly, without a pointer, so these buttons need no canvas or
  // size.
  engine().activeScene().Find("Maps/2")->GetComponent<Button>()->Press();
  // The button's object name is read as the map number: "2" sets map 2.
  EXPECT_EQ(saveControl::instance().pm.当前地图, 2);
  EXPECT_FALSE(marker("0"));
  EXPECT_FALSE(marker("1"));
  EXPECT_TRUE(marker("2"));

  engine().activeScene().Find("Maps/x")->GetComponent<Button>()->Press();
  // The mark still moves to the pressed button although its name gives no map; only the stored map
  // keeps its old value, 2.
  EXPECT_TRUE(marker("x"));
  EXPECT_FALSE(marker("2"));
  EXPECT_EQ(saveControl::instance().pm.当前地图, 2) << "a name that is no number leaves the map";
  EXPECT_TRUE(world.log().Contains("Maps/x", LogLevel::Error));
}

}
}
