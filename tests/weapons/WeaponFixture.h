#pragma once
// The arena for tests of the weapon kinds: the hero's attack is 5, the hero's own weapons are
// off, and weapons are made from their templates in the resource store on objects of their own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/EnemyArena.h"

namespace ember::test {

class WeaponFixture : public ::testing::Test {
 protected:
  /// The template's weapon on an object of its own at `at`, not yet started.
  template <class W>
  W& MakeWeapon(const std::string& weaponTemplate, glm::vec3 at = {0, 0, 0}) {
    std::string name = "Test" + std::to_string(++made_);
    arena.BuildScene(R"({"objects": [{"template": ")" + weaponTemplate + R"(", "name": ")" + name +
                     R"(", "transform": {"position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) +
                     "," + std::to_string(at.z) + "]}}]}");
    return *arena.Object(name).GetComponent<W>();
  }
  /// The objects of `pool` in play, in the pool's order.
  std::vector<SceneObject*> InPlay(const std::string& pool) {
    std::vector<SceneObject*> out;
    if (Pool* p = PoolResourceManager::Instance().FindPool(pool))
      for (int i = 0; i < p->rootObj->transform().childCount(); ++i)
        if (SceneObject& o = p->rootObj->transform().GetChild(i).object(); o.activeSelf()) out.push_back(&o);
    return out;
  }

  EnemyArena arena{[](myPlayerModel& pm) { pm.攻击力 = 5; }};

 private:
  int made_ = 0;
};

}
