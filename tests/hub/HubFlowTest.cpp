// The hub as a player meets it: the home panel's start button, the name prompt of a new
// player, the hub's panels and the way into the arena on the chosen map, and the returning
// player's path to the offline reward.

#include <gtest/gtest.h>

#include <tuple>

#include "hub/主页.h"
#include "meta/DateManager.h"
#include "meta/TaskManager.h"
#include "meta/saveControl.h"
#include "platform/input/Keyboard.h"
#include "platform/input/UiNavigator.h"
#include "platform/ui/Button.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "support/Harness.h"
#include "ui/ModalWindow.h"
#include "ui/UIManager.h"
#include "ui/utlPath.h"

namespace ember::test {
namespace {

// Plays the hub through its own buttons and checks what the shared managers hold afterwards. Each
// test starts the Hub scene in a new world, presses objects by their scene path and runs frames
// until the panel or scene it asked for is there, because panels load over several frames. The
// start button and the home panel come first in each test, then the name prompt has to be
// submitted before the bar's buttons are used. Results are read from the panel manager, the open
// modal windows, the save and the scene objects.
class HubFlowTest : public ::testing::Test {
 protected:
  HubFlowTest() {
    // The date manager is reached through a shared instance, so it is unloaded before the scene
    // starts and not after: the hub must not begin with a date that an earlier test loaded.
    DateManager::instance().Unload();
    world.runtime().StartScene("Hub");
    world.Step();
  }
  /// Runs frames until the panel at `path` has loaded.
  void WaitForPanel(const std::string& path) {
    // Asking for basePanel matches a panel of whichever class, so one helper serves all paths. A
    // failed ASSERT here ends only this helper, not the test that called it.
    ASSERT_TRUE(world.StepUntil([&] { return UIManager::instance().GetPanel<basePanel>(path) != nullptr; })) << path;
    world.Step();
  }
  Harness world;
};

TEST_F(HubFlowTest, ANewPlayerGivesTheirNameAndGoesIntoTheArenaOnTheChosenMap) {
  ASSERT_TRUE(world.Press("Canvas/首页/开始", 5));
  WaitForPanel(utlPath::主页);
  EXPECT_FALSE(world.Find("Canvas/首页")->activeSelf()) << "the home panel steps aside";
  std::vector<ModalWindowShown> open = ModalWindowBase::openWindows();
  // An ASSERT, because open[0] is read next and an empty list has no such element.
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].header, "输入大名");
  EXPECT_EQ(open[0].body, "你输入的名字将影响剑的颜值");
  Button* marked = UiNavigator::focused();
  // Having no focused button at all passes too; what must not happen is that the button behind the
  // prompt keeps the mark.
  EXPECT_TRUE(!marked || marked->object().name != "领取") << "no focus mark stays on a button under the prompt";

  ASSERT_TRUE(UiDriver::Type("勇者"));
  ASSERT_TRUE(UiDriver::Submit());
  // The window's closing animation and the sword's load.
  ASSERT_TRUE(world.StepUntil([&] { return world.engine().activeScene().Find("Sword(Clone)") != nullptr; }));
  world.Step(90);
  EXPECT_TRUE(ModalWindowBase::openWindows().empty());
  // The name is checked in the stored value here and in the top bar's label below, since either
  // could be updated without the other.
  EXPECT_EQ(主页::StoredName(), "勇者");
  EXPECT_EQ(world.Find("Canvas/Panel_Heroes/TopBar/名字")->GetComponent<Text>()->text, "勇者");
  EXPECT_EQ(SaveFile::Named().HasKey(DateManager::kKey), LoadStatus::Ok) << "the next visit is a returning player's";

  ASSERT_TRUE(world.Press("Canvas/Panel_Heroes/人物选择/下一步", 5));
  ASSERT_TRUE(world.Press("Canvas/地图选择/面板/1", 5));
  // Pressing the map button named 1 stores map 1 at once, before the arena is entered. The arena
  // then has to show the map object Cinders for it.
  EXPECT_EQ(saveControl::instance().pm.当前地图, 1);
  ASSERT_TRUE(world.Press("Canvas/地图选择/面板/进入战斗", 5));
  // The screen fades for a second, then the arena loads.
  ASSERT_TRUE(world.StepUntil([&] { return world.engine().activeScene().name() == "Main"; }));
  world.Step();
  EXPECT_TRUE(world.engine().activeScene().Find("Maps/Cinders", true)->activeSelf());
  EXPECT_TRUE(UIManager::instance().OpenPanels().empty()) << "no hub panel covers the arena";
}

TEST_F(HubFlowTest, TheBagAndSkillsPanelsCompleteTheirTasksAndClose) {
  ASSERT_TRUE(world.Press("Canvas/首页/开始", 5));
  WaitForPanel(utlPath::主页);
  // Submits the prompt without typing a name. It has to be gone before the loop, which expects
  // exactly one open window, the task's toast.
  ASSERT_TRUE(UiDriver::Submit());
  world.Step(90);
  // Each row holds the bar button, the panel's path and the panel's object name. The last is
  // separate because it can differ from the button: 功法 opens the object 技能(Clone).
  for (auto [button, path, panel] : {std::tuple{"背包", utlPath::Inventory, "背包"},
                                     std::tuple{"功法", utlPath::技能, "技能"}}) {
    ASSERT_TRUE(world.Press(std::string("Canvas/Panel_Heroes/底栏/") + button, 5));
    WaitForPanel(path);
    ASSERT_EQ(ModalWindowBase::openWindows().size(), 1u) << "the task's toast";
    // The button is a const char*, so it is made a std::string to compare the text and not the
    // pointers.
    EXPECT_EQ(ModalWindowBase::openWindows()[0].body, std::string("任务完成：") + (button == std::string("背包") ? "打开一次背包界面" : "打开一次功法界面"));
    world.StepSeconds(3.5);  // the toast goes by itself
    EXPECT_TRUE(ModalWindowBase::openWindows().empty());
    ASSERT_TRUE(world.Press(std::string("Canvas上中下/上/") + panel + "(Clone)/面板/关闭", 5));
    // Null means that the manager has let go of the panel. A panel that is merely hidden would
    // still be returned.
    EXPECT_EQ(UIManager::instance().GetPanel<basePanel>(path), nullptr) << path << " closes";
  }
  auto* tasks = FindObjectOfType<TaskManager>();
  ASSERT_NE(tasks, nullptr);
  for (const auto& task : tasks->任务列表) {
    if (task.名称 == "基础任务_2" || task.名称 == "基础任务_3") {
      EXPECT_EQ(task.是否满足条件, "完成") << task.名称;
    }
  }
}

TEST_F(HubFlowTest, TheSettingsOpenFromTheHubAndEscapeClosesThem) {
  ASSERT_TRUE(world.Press("Canvas/首页/开始", 5));
  WaitForPanel(utlPath::主页);
  ASSERT_TRUE(UiDriver::Submit());
  world.Step(90);
  ASSERT_TRUE(world.Press("Canvas/Panel_Heroes/底栏/设置", 5));
  SceneObject* settings = world.Find("Canvas上中下/上/设置");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->activeInHierarchy());
  Keyboard::Press(Key::Escape);
  world.Step();
  // The key is held for one frame and then released, so it is no longer down when the settings are
  // opened again below.
  Keyboard::Release(Key::Escape);
  world.Step();
  EXPECT_FALSE(settings->activeSelf());
  ASSERT_TRUE(world.Press("Canvas/Panel_Heroes/底栏/设置", 5));
  // Comparing the pointers shows that Escape only hid the panel: the second press brings back the
  // same object.
  EXPECT_EQ(world.Find("Canvas上中下/上/设置"), settings) << "the same panel shows again";
  EXPECT_TRUE(settings->activeSelf());
}

}
}
