/*
 * Sells attribute points and heroes for gold, working directly on the profile held by saveControl.
 * A press reaches Click as a button name and becomes a purchase number; 加数据 tests the price,
 * changes the profile, redraws and saves. Start makes sure the profile is loaded before the Show
 * methods read it. Update compares the profile's gold with the amount last drawn, so gold added
 * elsewhere appears without a notification.
 */
#include "hub/addProperty.h"

#include "hub/characterSelect.h"
#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/RewardAdScript.h"

using namespace ember;

EMBER_COMPONENT(addProperty);

namespace {

// Purchases 0 to 2 are the attributes; the hero range follows on directly, and the dispatch, the
// placement check and the hero display all loop over these two bounds.
constexpr int kFirstHeroPurchase = 3;
constexpr int kLastHeroPurchase = 6;
// The attribute purchases by button name, in the order of their arguments.
constexpr const char* kAttributeButtons[] = {"加攻击力", "加移动速度", "加血量"};

// Argument i of 加数据 sells hero entry i - 2 (heroes 2 to 5).
int HeroOf(int purchase) {
  // The result is a zero-based index: purchase 3 gives 1 (the second hero) and purchase 6 gives 4
  // (the fifth). Entry 0 is not on sale.
  return purchase - 2;
}

}

void addProperty::Start() {
  // The hub's screen loads the profile first; a shop opened without it must not save an empty one.
  if (!saveControl::instance().initialized()) saveControl::instance().InitializeData();
  ShowCounters();
  ShowGold();
  ShowHeroes();
}

void addProperty::Update() {
  if (saveControl::instance().pm.金币 != shownGold_) ShowGold();
}

void addProperty::加数据(int i) {
  myPlayerModel& pm = saveControl::instance().pm;
  // The comparison is strict: exactly 100 gold buys nothing, while 101 buys and leaves 1.
  const bool affordable = pm.金币 > 价格;
  if (affordable && i >= 0 && i <= 2) {
    // Must keep the order of kAttributeButtons, because Click passes an index into that list as i.
    int* counters[] = {&pm.攻击力, &pm.移动速度, &pm.血量};
    *counters[i] += 1;
    pm.金币 -= 价格;
    ShowCounters();
  } else if (affordable && i >= kFirstHeroPurchase && i <= kLastHeroPurchase) {
    auto hero = static_cast<std::size_t>(HeroOf(i));
    // Only a hero still locked is sold (its button takes no presses otherwise).
    if (hero < pm.playerInfos.size() && pm.playerInfos[hero].是否锁定) {
      pm.金币 -= 价格;
      pm.playerInfos[hero].是否锁定 = false;
      if (characterSelect* hub = characterSelect::instance.get()) hub->更新图标();
      ShowHeroes();
    }
  }
  // From here on the steps also run when nothing was bought. The hub is optional: its texts are
  // refreshed only if its screen exists.
  if (characterSelect* hub = characterSelect::instance.get())
    if (Text* gold = hub->金币.get()) gold->text = std::to_string(pm.金币);
  ShowGold();
  saveControl::instance().save();
}

void addProperty::播放广告() {
  RewardAdScript::instance().ShowRewardAD("金币");
}

std::optional<FieldProblem> addProperty::CheckPlaced() const {
  static constexpr std::string_view kButtons[] = {"关闭", "看广告"};
  if (auto problem = HasButtons(kButtons)) return problem;
  std::vector<std::string_view> sold(std::begin(kAttributeButtons), std::end(kAttributeButtons));
  // Hero buttons are named after the heroes, so the check asks characterSelect for the same names
  // that Click compares with.
  for (int i = kFirstHeroPurchase; i <= kLastHeroPurchase; ++i) sold.push_back(characterSelect::HeroName(HeroOf(i)));
  return HasButtons(sold);
}

void addProperty::Click(const std::string& 名称) {
  if (名称 == "关闭") {
    关闭();
    return;
  }
  if (名称 == "看广告") {
    播放广告();
    return;
  }
  for (int i = 0; i <= 2; ++i)
    if (名称 == kAttributeButtons[i]) return 加数据(i);
  for (int i = kFirstHeroPurchase; i <= kLastHeroPurchase; ++i)
    if (名称 == characterSelect::HeroName(HeroOf(i))) return 加数据(i);
  basePanel::Click(名称);
}

void addProperty::ShowCounters() {
  const myPlayerModel& pm = saveControl::instance().pm;
  Text* texts[] = {text1.get(), text2.get(), text3.get()};
  const int values[] = {pm.攻击力, pm.移动速度, pm.血量};
  for (int i = 0; i < 3; ++i)
    if (texts[i]) texts[i]->text = std::to_string(values[i]);
}

void addProperty::ShowGold() {
  // Recorded even when there is no gold text; otherwise Update would see a difference on every
  // call.
  shownGold_ = saveControl::instance().pm.金币;
  if (Text* gold = 金币.get()) gold->text = std::to_string(shownGold_);
}

void addProperty::ShowHeroes() {
  const myPlayerModel& pm = saveControl::instance().pm;
  for (int i = kFirstHeroPurchase; i <= kLastHeroPurchase; ++i) {
    auto* button = GetControl<Button>(characterSelect::HeroName(HeroOf(i)));
    if (!button) continue;
    auto hero = static_cast<std::size_t>(HeroOf(i));
    // A hero without a profile entry counts as not owned and shows its price; 加数据 has its own size
    // check and sells nothing for it.
    bool owned = hero < pm.playerInfos.size() && !pm.playerInfos[hero].是否锁定;
    button->SetInteractable(!owned);
    if (Transform* price = button->object().transform().Find("价格"))
      if (auto* text = price->object().GetComponent<Text>())
        text->text = owned ? 已拥有 : std::to_string(价格) + " 金币";
  }
}
