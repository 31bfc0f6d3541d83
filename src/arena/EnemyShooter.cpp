/*
 * Steers the `enemy` on the same object through two flags, 开始 for walking and 开始射击 for shooting.
 * OnEnable sets it walking, and Update then picks one state per frame: interrupted, walking or
 * shooting. This code only ever clears 开始射击, so the shooting branch waits until it is set
 * elsewhere. Awake must have filled the two references before OnEnable uses them.
 */
#include "arena/EnemyShooter.h"

#include <glm/geometric.hpp>

#include "arena/EnemyBullet.h"
#include "arena/EnemyController.h"
#include "arena/enemy.h"
#include "meta/DateManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "pool/对象池.h"

using namespace ember;

EMBER_COMPONENT(EnemyShooter);

namespace {
const std::string kBulletFolder = "bullet";
const std::string kBulletName = "通用子弹";
}

void EnemyShooter::Awake() {
  walker_ = GetComponent<enemy>();
  controller_ = GetComponent<EnemyController>();
}

void EnemyShooter::OnDisable() {
  --activeCount_;
}

void EnemyShooter::OnEnable() {
  // Counted before the early return, so that OnDisable's decrement always has its match.
  ++activeCount_;
  enemy* walker = walker_.get();
  if (!walker) return;
  walker->固定停止位置(stopDistance);
  walker->开始 = true;
  walker->开始射击 = false;
  // The walk is aimed at the first step, once the spawner has placed the enemy.
  walker->direction(glm::vec3(0.0f));
  if (EnemyController* c = controller_.get()) walker->em.品级 = c->品级;
  interrupted_ = false;
  shotCounter_ = 0.0f;
}

// Needs a non-null walker_, which Update checks first.
void EnemyShooter::Aim(const SceneObject& hero) {
  walker_->direction(hero.transform().position() - transform().position());
}

void EnemyShooter::Update() {
  enemy* walker = walker_.get();
  SceneObject* hero = DateManager::instance().pmObject.get();
  if (!walker) return;
  EnemyController* c = controller_.get();
  bool knockedBack = c && c->knockBackCounter() > 0.0f;
  // While the hero is down or the enemy is being pushed, it neither walks nor shoots.
  if (!hero || !hero->activeInHierarchy() || knockedBack) {
    // Done once per interruption; shotCounter_ keeps its value, so a knock-back does not shorten
    // the wait for the next shot.
    if (!interrupted_) {
      interrupted_ = true;
      walker->开始 = false;
      walker->开始射击 = false;
      // During a knock-back the velocity is left alone, because EnemyController drives the body
      // then.
      if (!knockedBack)
        if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) body->SetVelocity({0.0f, 0.0f});
    }
    return;
  }
  if (interrupted_) {
    // Walk again: the walk stops at once (and shooting starts) when the hero is within reach.
    interrupted_ = false;
    walker->开始 = true;
  }
  if (walker->开始) {
    Aim(*hero);
    return;
  }
  if (!walker->开始射击) return;
  glm::vec3 d = hero->transform().position() - transform().position();
  // With a stopping distance of 6 it walks again only beyond 9; the gap keeps it from flipping
  // between states at the edge.
  if (glm::length(glm::vec2(d)) > 1.5f * walker->固定停止位置()) {
    walker->开始射击 = false;
    walker->开始 = true;
    Aim(*hero);
    shotCounter_ = 0.0f;
    return;
  }
  shotCounter_ -= Time::deltaTime;
  if (shotCounter_ <= 0.0f) {
    shotCounter_ = walker->攻击时间;
    Fire();
  }
}

void EnemyShooter::Fire() {
  SceneObject* hero = DateManager::instance().pmObject.get();
  if (!hero) return;
  SceneObject* shot = 对象池::instance().取出对象(kBulletFolder, kBulletName);
  if (!shot) return;
  auto* bullet = shot->GetComponent<EnemyBullet>();
  if (!bullet) {
    对象池::instance().存入对象(*shot);
    return;
  }
  ++shots_;
  glm::vec3 from = transform().position();
  shot->transform().SetPosition(from);
  // Set on every shot, before Launch, since bullets are reused and shooters may differ.
  bullet->damage = bulletDamage;
  bullet->speed = bulletSpeed;
  glm::vec3 d = hero->transform().position() - from;
  bullet->Launch({d.x, d.y});
}
