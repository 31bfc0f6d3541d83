#pragma once
// The attribute shop: the profile's three attribute counters, seven purchases for gold (attack,
// move-speed and health points; heroes 2 to 5) and 100 gold for a watched advert. Every purchase
// costs 100 and needs more than 100 gold. A hero already unlocked shows as owned and its button
// takes no presses, so the player is never charged for nothing.
//
// Buttons (by object name): "加攻击力", "加移动速度", "加血量", the heroes' names of the hero
// screen ("神射手", "安全盾", "王者筒", "双神剑", each with a "价格" text), "看广告", "关闭".

#include <string>

#include "ui/basePanel.h"

namespace ember {
class Text;
}

class addProperty : public basePanel {
 public:
  /// The profile's attack, move-speed and health points.
  ember::Ref<ember::Text> text1;
  ember::Ref<ember::Text> text2;
  ember::Ref<ember::Text> text3;
  /// The player's gold as the shop shows it (optional).
  ember::Ref<ember::Text> 金币;

  template <class V>
  void Reflect(V& v) {
    v("text1", text1);
    v("text2", text2);
    v("text3", text3);
    v("金币", 金币);
  }

  /// Gold taken by each purchase; a purchase needs more than this.
  static constexpr int 价格 = 100;
  /// What a hero's price text says once the hero is unlocked.
  static constexpr const char* 已拥有 = "已拥有";

  void Start() override;
  /// Follows gold that arrives while the shop is open (an advert's reward).
  void Update() override;

  /// One purchase: 0 attack, 1 move speed, 2 health point; 3 to 6 heroes 2 to 5. Whatever was
  /// bought, the hub's gold text is refreshed and the profile saved.
  void 加数据(int i);
  /// Shows a rewarded advert for 100 gold.
  void 播放广告();
  /// The buttons its Click acts on are there.
  std::optional<ember::FieldProblem> CheckPlaced() const;

 protected:
  void Click(const std::string& 名称) override;

 private:
  void ShowCounters();
  void ShowGold();
  /// Each hero button: its price and pressable while the hero is locked, "已拥有" and not
  /// pressable once it is unlocked.
  void ShowHeroes();

  int shownGold_ = -1;
};
