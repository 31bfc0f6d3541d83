#pragma once
// The profile the player keeps between launches, stored whole under "player" in the save file.

#include <string>
#include <vector>

/// One hero of the profile. Only 是否锁定 is read by the game; the rest is carried along.
struct PlayerInfo {
  int id = 0;
  bool 是否锁定 = false;
  std::string 名字;
  int 血量 = 0;
  int 攻击力 = 0;
  int 主攻击技能 = 0;

  PlayerInfo() = default;
  PlayerInfo(int id_, bool locked, std::string name, int health, int attack, int skill)
      : id(id_), 是否锁定(locked), 名字(std::move(name)), 血量(health), 攻击力(attack), 主攻击技能(skill) {}

  template <class V>
  void Reflect(V& v) {
    v("id", id);
    v("是否锁定", 是否锁定);
    v("名字", 名字);
    v("血量", 血量);
    v("攻击力", 攻击力);
    v("主攻击技能", 主攻击技能);
  }
};

struct myPlayerModel {
  int 当前选中 = 0;
  int 金币 = 0;
  int 攻击力 = 0;
  int 血量 = 0;
  int 移动速度 = 0;
  int 当前地图 = 0;
  std::vector<PlayerInfo> playerInfos;

  template <class V>
  void Reflect(V& v) {
    v("当前选中", 当前选中);
    v("金币", 金币);
    v("攻击力", 攻击力);
    v("血量", 血量);
    v("移动速度", 移动速度);
    v("当前地图", 当前地图);
    v("playerInfos", playerInfos);
  }
};
