#include "weapons/激光武器.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "arena/EnemyController.h"
#include "arena/PlayerController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"

using namespace ember;

EMBER_COMPONENT(激光武器, PlayerController);

bool 激光武器::hasTarget() const {
  // An enemy standing exactly at the world's origin cannot be a target.
  return glm::dot(enemyPosition_, enemyPosition_) >= 1e-10f;
}

void 激光武器::Start() {
  enemiesHit.clear();
  lineRenderer = GetComponent<LineRenderer>();
  if (LineRenderer* line = lineRenderer.get()) line->SetPositionCount(2);
}

void 激光武器::Update() {
  const WeaponStats& s = currentStats();
  if (canShoot_) {
    timer_ += Time::deltaTime;
    if (timer_ <= s.timeBetweenAttacks) return;
    if (timer_ <= s.duration) {
      UpdateEnemyPosition();
      UpdateLineRenderer();
      if (hasTarget()) HitAlongTheLine();
      return;
    }
    timer_ = 0.0f;
    enemyPosition_ = glm::vec2(0.0f);
    HideBeam();
  }
  enemiesHit.clear();
  enemiesHitThisShot.clear();
}

void 激光武器::HideBeam() {
  laserLength = 0.0f;
  if (LineRenderer* line = lineRenderer.get()) {
    line->SetPosition(0, glm::vec3(0.0f));
    line->SetPosition(1, glm::vec3(0.0f));
  }
}

void 激光武器::UpdateEnemyPosition() {
  if (hasTarget()) return;
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  glm::vec3 p = transform().position();
  world->OverlapCircle({p.x, p.y}, kSearchRadius, whatIsEnemy, nearby_);
  // The first collider the query returns, not necessarily the nearest; the point stays for the
  // rest of the cycle even if that enemy dies or moves.
  if (!nearby_.empty()) enemyPosition_ = glm::vec2(nearby_.front()->transform().position());
}

void 激光武器::UpdateLineRenderer() {
  LineRenderer* line = lineRenderer.get();
  glm::vec3 p3 = transform().position();
  glm::vec2 p(p3.x, p3.y);
  if (!hasTarget()) {
    HideBeam();
    return;
  }
  float d = glm::length(p - enemyPosition_);
  laserLength = std::min(laserLength + kGrowthSpeed * Time::deltaTime, d);
  float f = d > 0.0f ? std::clamp(laserLength / d, 0.0f, 1.0f) : 1.0f;
  glm::vec2 end = p + (enemyPosition_ - p) * f;
  if (line) {
    line->SetPosition(0, {p.x, p.y, 0.0f});
    line->SetPosition(1, {end.x, end.y, 0.0f});
  }
}

void 激光武器::HitAlongTheLine() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  glm::vec3 p3 = transform().position();
  glm::vec2 p(p3.x, p3.y);
  glm::vec2 toTarget = enemyPosition_ - p;
  float distance = glm::length(toTarget);
  glm::vec2 direction = distance > 1e-5f ? toTarget / distance : glm::vec2(0.0f);
  // The whole distance from the window's first frame on, while the drawn beam still grows.
  world->Raycast(p, direction, distance, whatIsEnemy, crossed_);
  for (const RaycastHit2D& hit : crossed_) {
    if (!hit.collider || !hit.collider->CompareTag("Enemy")) continue;
    EnemyController* enemy = hit.collider->GetComponent<EnemyController>();
    if (!enemy || !enemy->object().activeInHierarchy()) continue;
    Ref<EnemyController> handle(enemy);
    if (std::find(enemiesHitThisShot.begin(), enemiesHitThisShot.end(), handle) != enemiesHitThisShot.end())
      continue;
    enemiesHitThisShot.push_back(handle);
    enemiesHit.push_back(handle);
    // The damage is read at the moment of the hit: a change of attack shows at once.
    enemy->TakeDamage(currentStats().damage + HeroAttack());
  }
}
