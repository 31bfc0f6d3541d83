// The hub's hero-selection screen: the hero shown at the start, stepping with wrap-around, the
// lock icons and the refusal of a locked hero, the map step and the fade into the arena.

#include <gtest/gtest.h>

#include "hub/characterSelect.h"
#include "meta/saveControl.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "support/Harness.h"
#include "ui/ModalWindow.h"

namespace ember::test {
namespace {

constexpr const char* kScreen = "Canvas/Panel_Heroes";

class HeroSelectTest : public ::testing::Test {
 protected:
  /// Opens the hub on a profile whose selected hero is `selected` (a new profile when -1).
  void Open(int selected = -1) {
    if (selected >= 0) {
      saveControl& save = saveControl::instance();
      save.InitializeData();
      save.pm.当前选中 = selected;
      save.save();
    }
    world.runtime().StartScene("Hub");
    world.Step(2);
    ASSERT_TRUE(characterSelect::instance);
    // The home panel in front of the screen is not under test here.
    world.engine().activeScene().Find("Canvas/首页", true)->SetActive(false);
  }
  /// An object of the screen; "地图选择" is the map step beside it.
  SceneObject& At(const std::string& path) {
    std::string full = path.rfind("地图选择", 0) == 0 ? "Canvas/" + path : std::string(kScreen) + "/" + path;
    SceneObject* o = world.engine().activeScene().Find(full, true);
    if (!o) ADD_FAILURE() << path;
    static SceneObject none("none");
    return o ? *o : none;
  }
  /// Index of the one active hero display object (-1 when none or several are active).
  int ShownHero() {
    int shown = -1;
    for (int i = 0; i < 5; ++i) {
      bool hero = At("人物选择/英雄/Hero" + std::to_string(i)).activeSelf();
      bool mark = At("人物选择/图标/Icon" + std::to_string(i) + "/选中").activeSelf();
      EXPECT_EQ(hero, mark) << "hero " << i << ": its icon's highlight goes with it";
      if (hero) shown = shown == -1 ? i : -2;
    }
    return shown;
  }
  void Press(const std::string& path) { ASSERT_TRUE(world.Press(At(path).Path())); }
  int StoredSelection() {
    SaveFile::CloseAll();
    saveControl::instance().InitializeData();
    return saveControl::instance().pm.当前选中;
  }
  Harness world;
};

TEST_F(HeroSelectTest, OpensOnTheStoredHeroAndStepsRoundBothWays) {
  Open(3);
  EXPECT_EQ(ShownHero(), 3);
  Press("人物选择/右");
  EXPECT_EQ(ShownHero(), 4);
  EXPECT_EQ(At("人物选择/名字").GetComponent<Text>()->text, "双神剑");
  EXPECT_EQ(At("人物选择/描述").GetComponent<Text>()->text, "双剑合璧，剑指天下,左右开干，剑啸九天");
  Press("人物选择/右");
  EXPECT_EQ(ShownHero(), 0) << "right at the last hero shows the first";
  EXPECT_EQ(At("人物选择/名字").GetComponent<Text>()->text, "雷霆斧手");
  Press("人物选择/左");
  EXPECT_EQ(ShownHero(), 4) << "left at the first hero shows the last";
  EXPECT_EQ(StoredSelection(), 4) << "every step is saved";
}

TEST_F(HeroSelectTest, ANewProfileHasOnlyTheFirstHeroUnlockedAndNoGold) {
  Open();
  EXPECT_EQ(ShownHero(), 0);
  EXPECT_FALSE(At("人物选择/图标/Icon0/锁").activeSelf());
  for (int i = 1; i < 5; ++i)
    EXPECT_TRUE(At("人物选择/图标/Icon" + std::to_string(i) + "/锁").activeSelf()) << i;
  EXPECT_EQ(At("TopBar/Status_All/StatusGold/a").GetComponent<Text>()->text, "0");
}

TEST_F(HeroSelectTest, ALockedHeroIsStoredButCannotGoOnToTheMaps) {
  Open();
  Press("人物选择/右");
  EXPECT_EQ(StoredSelection(), 1) << "a locked hero becomes the selected one";
  Press("人物选择/下一步");
  auto open = ModalWindowBase::openWindows();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].header, "提示");
  EXPECT_EQ(open[0].body, "未解锁该角色，请点击商店进行解锁");
  EXPECT_TRUE(At("人物选择").activeSelf());
  EXPECT_FALSE(At("地图选择").activeSelf());
}

TEST_F(HeroSelectTest, AnUnlockedHeroGoesToTheMapsAndBackAndIntoTheArena) {
  Open();
  Press("人物选择/下一步");
  EXPECT_TRUE(At("地图选择").activeSelf());
  EXPECT_FALSE(At("人物选择").activeSelf());
  EXPECT_FALSE(At("人物选择/英雄/Hero0").activeSelf()) << "no hero is shown over the maps";
  Press("地图选择/面板/关闭");
  EXPECT_FALSE(At("地图选择").activeSelf());
  EXPECT_TRUE(At("人物选择").activeSelf());
  EXPECT_EQ(ShownHero(), 0);

  Press("人物选择/下一步");
  Press("地图选择/面板/进入战斗");
  EXPECT_TRUE(world.engine().activeScene().Find("Canvas/Fade", true)->activeSelf()) << "the screen fades";
  world.StepSeconds(0.9);
  EXPECT_EQ(world.engine().activeScene().name(), "Hub") << "the fade lasts a second";
  ASSERT_TRUE(world.StepUntil([&] { return world.engine().activeScene().name() == "Main"; }));
}

}
}
