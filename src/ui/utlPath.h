/*
 * Holds the store paths as shared string constants, so callers name a member instead of repeating
 * a literal. The members are static inline, which lets many source files include the header and
 * still share one definition of each string.
 */
#pragma once
// Resource paths of the panels and other templates, in one place.

#include <string>

class utlPath {
 public:
  static inline const std::string 首页 = "UI/首页";
  static inline const std::string 主页 = "UI/主页";
  static inline const std::string person = "GameUI/person";
  static inline const std::string 聊天室 = "TopDownScroll/聊天室";
  static inline const std::string 福利 = "TopDownScroll/福利";
  static inline const std::string Inventory = "Inventory/背包";
  static inline const std::string 战斗 = "GameUI/战斗";
  static inline const std::string 属性 = "GameUI/属性";
  // Member name and path differ here, as they do for 秘境: when a template is renamed, search for
  // the path text, not the member.
  static inline const std::string 魔剑 = "TopDownScroll/加成属性";
  static inline const std::string 技能 = "SkillRes/技能";
  static inline const std::string 秘境 = "Map/地图";
  static inline const std::string 剑 = "player/Sword";
  static inline const std::string 通用子弹 = "bullet/通用子弹";
  static inline const std::string Tab = "GameUI/Tab";
  static inline const std::string ItemPanel = "Inventory/ItemPanel";
  static inline const std::string ItemCell = "Inventory/ItemCell";
  static inline const std::string 技能物品 = "SkillRes/skillItem";
  static inline const std::string 离线父物体 = "TopDownScroll/离线父物体";
  // The numbers 1 to 4 appear only in the member names; the order Grip, Blade, CrossGuard, Jewel
  // is fixed here alone.
  static inline const std::string 装备1 = "Inventory/Grip";
  static inline const std::string 装备2 = "Inventory/Blade";
  static inline const std::string 装备3 = "Inventory/CrossGuard";
  static inline const std::string 装备4 = "Inventory/Jewel";
  static inline const std::string 加载 = "UI/加载";
  static inline const std::string 商店 = "UI/商店";
};
