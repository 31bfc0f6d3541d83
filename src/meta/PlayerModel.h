#pragma once
// The attribute record of the task list: a level that rises with play and a gold counter that
// task rewards pay into. Stored whole under "playerModel" in the save file (the profile keeps
// "player"). Only 等级 and 金币 are read or changed by the game; the rest is carried along.

struct PlayerModel {
  int 等级 = 1;
  int 生命值 = 15;
  int 法力值 = 0;
  int 生命回复 = 0;
  int 法力恢复 = 0;
  int 攻击力 = 0;
  float 普攻发射速度 = 0.0f;
  float 普攻间隔时间 = 0.0f;
  int 防御力 = 0;
  int 冰霜开启 = 0;
  int 火焰开启 = 0;
  int 闪电开启 = 0;
  int 冰霜伤害 = 0;
  int 火焰伤害 = 0;
  int 闪电伤害 = 0;
  int 冰抗 = 0;
  int 火抗 = 0;
  int 电抗 = 0;
  int 暴击率 = 0;
  int 暴击伤害百分比 = 0;
  int 闪避 = 0;
  int 技能冷却 = 0;
  int 福运 = 0;
  int 经验值 = 0;
  int 地图等级 = 0;
  int 金币 = 0;
  int 技能碎片 = 0;
  int 最大地图等级 = 0;
  int 生命值等级 = 0;
  int 生命回复等级 = 0;
  int 攻击力等级 = 0;
  float 普攻发射速度等级 = 0.0f;
  float 普攻间隔时间等级 = 0.0f;
  int 防御力等级 = 0;
  int 附加冰霜等级 = 0;
  int 附加火焰等级 = 0;
  int 附加闪电等级 = 0;
  int 冰抗等级 = 0;
  int 火抗等级 = 0;
  int 电抗等级 = 0;
  int 暴击率等级 = 0;
  int 暴击伤害百分比等级 = 0;
  int 福运等级 = 0;
  int 经验值等级 = 0;

  template <class V>
  void Reflect(V& v) {
    v("等级", 等级);
    v("生命值", 生命值);
    v("法力值", 法力值);
    v("生命回复", 生命回复);
    v("法力恢复", 法力恢复);
    v("攻击力", 攻击力);
    v("普攻发射速度", 普攻发射速度);
    v("普攻间隔时间", 普攻间隔时间);
    v("防御力", 防御力);
    v("冰霜开启", 冰霜开启);
    v("火焰开启", 火焰开启);
    v("闪电开启", 闪电开启);
    v("冰霜伤害", 冰霜伤害);
    v("火焰伤害", 火焰伤害);
    v("闪电伤害", 闪电伤害);
    v("冰抗", 冰抗);
    v("火抗", 火抗);
    v("电抗", 电抗);
    v("暴击率", 暴击率);
    v("暴击伤害百分比", 暴击伤害百分比);
    v("闪避", 闪避);
    v("技能冷却", 技能冷却);
    v("福运", 福运);
    v("经验值", 经验值);
    v("地图等级", 地图等级);
    v("金币", 金币);
    v("技能碎片", 技能碎片);
    v("最大地图等级", 最大地图等级);
    v("生命值等级", 生命值等级);
    v("生命回复等级", 生命回复等级);
    v("攻击力等级", 攻击力等级);
    v("普攻发射速度等级", 普攻发射速度等级);
    v("普攻间隔时间等级", 普攻间隔时间等级);
    v("防御力等级", 防御力等级);
    v("附加冰霜等级", 附加冰霜等级);
    v("附加火焰等级", 附加火焰等级);
    v("附加闪电等级", 附加闪电等级);
    v("冰抗等级", 冰抗等级);
    v("火抗等级", 火抗等级);
    v("电抗等级", 电抗等级);
    v("暴击率等级", 暴击率等级);
    v("暴击伤害百分比等级", 暴击伤害百分比等级);
    v("福运等级", 福运等级);
    v("经验值等级", 经验值等级);
  }
};
