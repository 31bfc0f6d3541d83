#pragma once
// The attribute record of an enemy. Of its values the run reads only the grade (品级), which
// the ranged enemy shares with its EnemyController.

#include "arena/怪物品级.h"

struct EnemyModel {
  int 等级 = 0;
  int 生命值 = 0;
  int 法力值 = 0;
  int 生命回复 = 0;
  int 法力恢复 = 0;
  int 攻击力 = 0;
  int 防御力 = 0;
  int 冰霜伤害 = 0;
  int 火焰伤害 = 0;
  int 闪电伤害 = 0;
  int 冰抗 = 0;
  int 火抗 = 0;
  int 电抗 = 0;
  int 暴击率 = 0;
  int 暴击伤害 = 0;
  int 闪避 = 0;
  int 技能冷却 = 0;
  int 福运 = 0;
  int 经验值 = 0;
  怪物品级 品级 = 怪物品级::普通怪;
  int a = 0;
  int b = 0;

  template <class V>
  void Reflect(V& v) {
    v("等级", 等级);
    v("生命值", 生命值);
    v("法力值", 法力值);
    v("生命回复", 生命回复);
    v("法力恢复", 法力恢复);
    v("攻击力", 攻击力);
    v("防御力", 防御力);
    v("冰霜伤害", 冰霜伤害);
    v("火焰伤害", 火焰伤害);
    v("闪电伤害", 闪电伤害);
    v("冰抗", 冰抗);
    v("火抗", 火抗);
    v("电抗", 电抗);
    v("暴击率", 暴击率);
    v("暴击伤害", 暴击伤害);
    v("闪避", 闪避);
    v("技能冷却", 技能冷却);
    v("福运", 福运);
    v("经验值", 经验值);
    v("品级", 品级);
    v("a", a);
    v("b", b);
  }
};
