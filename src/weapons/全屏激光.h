#pragma once
// The full-screen beam: at each interval it switches on the first `amount` beams of its group
// and tells their particle effects to play. It never switches a beam off; each beam's own
// timeline does, through 按时停止. A beam's third child hurts the enemies entering it.

#include <vector>

#include "platform/content/Limits.h"
#include "weapons/Weapon.h"

class EnemyDamager;

class 全屏激光 : public Weapon {
 public:
  /// Declared as the orbiting weapon's; the beam does not read them.
  float rotateSpeed = 0.0f;
  ember::Ref<ember::SceneObject> fireballToSpawn;
  float timeBetweenSpawn = 0.0f;
  ember::Ref<EnemyDamager> damager;
  /// The beams: each has a particle effect on its own object and a 激光独有敌人伤害 on its third
  /// child.
  std::vector<ember::Ref<ember::SceneObject>> 激光群;

  void Start() override;
  void Update() override;
  void SetStats();

  float spawnCounter() const { return spawnCounter_; }

  template <class V>
  void Reflect(V& v) {
    Weapon::Reflect(v);
    v("rotateSpeed", rotateSpeed, ember::Between(-1e5, 1e5));
    v("fireballToSpawn", fireballToSpawn);
    v("timeBetweenSpawn", timeBetweenSpawn, ember::AtLeast(0, 600));
    v("damager", damager);
    v("激光群", 激光群);
  }

 private:
  /// The beam at `index`, or null (logged) when the group has no such entry.
  ember::SceneObject* Beam(int index) const;
  float spawnCounter_ = 0.0f;
};
