// The attribute shop: purchases need more than 100 gold, bought points reach the save file and
// the hub's gold text, a bought hero is unlocked once and then shows as owned.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "hub/Restart.h"
#include "hub/addProperty.h"
#include "hub/characterSelect.h"
#include "meta/saveControl.h"
#include "platform/services/SimulatedAdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "services/RewardAdScript.h"
#include "ui/UIManager.h"
#include "ui/utlPath.h"

namespace ember::test {
namespace {

constexpr const char* kShop = "Canvas上中下/上/商店(Clone)/面板/";

// The part of the hub screen the shop refreshes: the gold text and the five lock icons.
constexpr const char* kHubScreen = R"({"objects": [
  {"name": "Canvas", "children": [{"name": "Panel_Heroes", "children": [{"name": "TopBar", "children": [
    {"name": "Status_All", "children": [{"name": "StatusGold", "children": [
      {"name": "a", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Text"}]}]}]}]}]}]},
  {"name": "Locks", "children": [{"name": "0"}, {"name": "1"}, {"name": "2"}, {"name": "3"}, {"name": "4"}]},
  {"name": "Heroes", "components": [{"type": "characterSelect",
    "锁列表": ["#Locks/0", "#Locks/1", "#Locks/2", "#Locks/3", "#Locks/4"]}]}]})";

class ShopTest : public ::testing::Test {
 protected:
  /// Stores a profile with `gold` and opens the shop, with the hub screen behind it or not.
  void Begin(int gold = 0, bool withHub = false) {
    saveControl::instance().pm = saveControl::DefaultProfile();
    saveControl::instance().pm.金币 = gold;
    saveControl::instance().save();
    if (withHub) world->BuildScene(kHubScreen);
    world->Step();
    Open();
  }
  void Open() { ASSERT_TRUE(shop = world->OpenPanel<addProperty>(utlPath::商店)); }
  void Press(const std::string& button) { ASSERT_TRUE(world->Press(kShop + button)); }
  std::string Shown(const std::string& path) {
    SceneObject* o = world->Find(kShop + path);
    return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<none>";
  }
  std::string HubGold() {
    return world->engine()
        .activeScene()
        .Find("Canvas/Panel_Heroes/TopBar/Status_All/StatusGold/a")
        ->GetComponent<Text>()
        ->text;
  }
  bool LockShown(int hero) {
    return world->engine().activeScene().Find("Locks/" + std::to_string(hero), true)->activeSelf();
  }
  Button& HeroButton(const std::string& name) { return *world->Find(kShop + name)->GetComponent<Button>(); }
  static nlohmann::json Stored() {
    LoadResult stored = SaveFile::Named().Load(saveControl::kKey, saveControl::kRecordType);
    return stored.ok() ? nlohmann::json::parse(stored.json) : nlohmann::json();
  }

  std::unique_ptr<Harness> world = std::make_unique<Harness>();
  addProperty* shop = nullptr;
};

TEST_F(ShopTest, EachAttributePurchaseNeedsMoreThan100GoldAndIsSavedEitherWay) {
  Begin();  // no hub screen behind the shop: nothing to refresh there, the profile is still saved
  struct Case {
    const char* button;
    const char* field;
    const char* text;
  };
  for (Case c :
       {Case{"攻击力/加攻击力", "攻击力", "攻击力/值"},
        Case{"移动速度/加移动速度", "移动速度", "移动速度/值"}, Case{"血量/加血量", "血量", "血量/值"}}) {
    SCOPED_TRACE(c.button);
    saveControl::instance().pm.金币 = 100;
    Press(c.button);
    EXPECT_EQ(Stored()[c.field], 0) << "100 gold buys nothing";
    EXPECT_EQ(Stored()["金币"], 100) << "the profile is saved also when nothing was bought";
    EXPECT_EQ(Shown(c.text), "0");

    saveControl::instance().pm.金币 = 101;
    Press(c.button);
    EXPECT_EQ(Stored()[c.field], 1);
    EXPECT_EQ(Stored()["金币"], 1);
    EXPECT_EQ(Shown(c.text), "1");
    EXPECT_EQ(Shown("金币栏/值"), "1");
  }
}

TEST_F(ShopTest, ABoughtAttackPointAndTheGoldSurviveARestart) {
  Begin(500, true);
  EXPECT_EQ(HubGold(), "500");
  Press("攻击力/加攻击力");
  EXPECT_EQ(Shown("攻击力/值"), "1");
  EXPECT_EQ(HubGold(), "400");

  TempDir kept;
  world = Restart(std::move(world), kept);
  shop = nullptr;
  world->BuildScene(kHubScreen);  // its start loads the profile, as the hub does
  world->Step();
  Open();
  EXPECT_EQ(Shown("攻击力/值"), "1");
  EXPECT_EQ(Shown("金币栏/值"), "400");
  EXPECT_EQ(HubGold(), "400");
}

TEST_F(ShopTest, ABoughtHeroIsUnlockedOnceAndItsButtonThenTakesNoPresses) {
  Begin(301, true);
  EXPECT_TRUE(LockShown(2));
  EXPECT_EQ(Shown("安全盾/价格"), "100 金币");
  Press("安全盾");  // argument 4: hero 3
  EXPECT_FALSE(saveControl::instance().pm.playerInfos[2].是否锁定);
  EXPECT_FALSE(Stored()["playerInfos"][2]["是否锁定"]);
  EXPECT_FALSE(LockShown(2));
  EXPECT_TRUE(LockShown(3));
  EXPECT_EQ(HubGold(), "201");
  EXPECT_EQ(Shown("安全盾/价格"), addProperty::已拥有);
  EXPECT_FALSE(HeroButton("安全盾").interactable());
  EXPECT_TRUE(HeroButton("王者筒").interactable());

  Press("安全盾");
  shop->加数据(4);  // also called directly: an owned hero is not sold again
  EXPECT_EQ(saveControl::instance().pm.金币, 201);
  EXPECT_EQ(HubGold(), "201");

  // A shop opened later shows the owned hero so from the start.
  UIManager::instance().DestroyPanel(utlPath::商店);
  world->Step();
  shop = nullptr;
  Open();
  EXPECT_EQ(Shown("安全盾/价格"), addProperty::已拥有);
  EXPECT_FALSE(HeroButton("安全盾").interactable());
  EXPECT_EQ(Shown("王者筒/价格"), "100 金币");
}

TEST_F(ShopTest, TheAdvertButtonPays100GoldThatTheOpenShopShows) {
  auto service = std::make_unique<SimulatedAdService>();
  SimulatedAdService* ads = service.get();
  AdService::Install(std::move(service));
  struct Uninstall {
    ~Uninstall() { AdService::Install(nullptr); }
  } uninstall;
  std::ofstream(world->dataDir() / "settings.json")
      << R"({"AD_APP_KEY": "0123456789abcdef0123456789abcdef", "adLoadDelaySeconds": 0.2, "adCountdownSeconds": 1})";
  world->content().MergeSettings(world->dataDir() / "settings.json");
  Begin(50, true);  // the hub's screen starts the advert service
  world->StepSeconds(0.5);
  Press("看广告");
  EXPECT_TRUE(ads->IsShowing());
  ASSERT_TRUE(world->StepUntil([] { return saveControl::instance().pm.金币 == 150; }));
  world->Step();
  EXPECT_EQ(Shown("金币栏/值"), "150");
  EXPECT_EQ(Stored()["金币"], 150);
}

}
}
