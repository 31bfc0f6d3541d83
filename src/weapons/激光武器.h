#pragma once
// The laser, the one aimed weapon. It works in cycles: it waits `timeBetweenAttacks` seconds,
// then picks the position of an enemy within 5 units as its target point and, until `duration`
// seconds into the cycle, draws a beam from the hero that grows toward that point at 20 units a
// second while every enemy on the whole line is hurt, each once per cycle. Then everything
// resets. It reads its level live (no SetStats), so a level-up takes effect at once.

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/content/Limits.h"
#include "weapons/Weapon.h"

class EnemyController;
namespace ember {
class LineRenderer;
class Collider2D;
struct RaycastHit2D;
}

class 激光武器 : public Weapon {
 public:
  /// The drawn length of the beam, world units.
  float laserLength = 0.0f;
  /// The physics layers searched for enemies.
  std::uint32_t whatIsEnemy = 0;
  /// The beam: the line renderer on the weapon's own object, found at the start step.
  ember::Ref<ember::LineRenderer> lineRenderer;
  /// The enemies hit in this cycle.
  std::vector<ember::Ref<EnemyController>> enemiesHit;
  std::vector<ember::Ref<EnemyController>> enemiesHitThisShot;

  /// Search radius for a target, world units, and the beam's growth in units per second.
  static constexpr float kSearchRadius = 5.0f;
  static constexpr float kGrowthSpeed = 20.0f;

  void Start() override;
  void Update() override;

  float timer() const { return timer_; }
  glm::vec2 enemyPosition() const { return enemyPosition_; }
  bool hasTarget() const;

  template <class V>
  void Reflect(V& v) {
    Weapon::Reflect(v);
    v("laserLength", laserLength, ember::AtLeast(0, 1000));
    v("whatIsEnemy", whatIsEnemy);
  }

 private:
  void UpdateEnemyPosition();
  void UpdateLineRenderer();
  /// No beam: length 0 and both points at the origin.
  void HideBeam();
  void HitAlongTheLine();

  float shotCounter_ = 0.0f;  // declared with the weapon; not used
  float timer_ = 0.0f;
  bool canShoot_ = true;
  /// The cycle's target point; (0, 0) until one is picked.
  glm::vec2 enemyPosition_{0.0f};
  /// Query results, reused every frame.
  std::vector<ember::Collider2D*> nearby_;
  std::vector<ember::RaycastHit2D> crossed_;
};
