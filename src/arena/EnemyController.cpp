#include "arena/EnemyController.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "arena/DeathEffects.h"
#include "arena/HitFlash.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "pool/PoolResourceManager.h"
#include "progression/CoinController.h"
#include "progression/ExperienceLevelController.h"
#include "progression/SFXManager.h"
#include "weapons/DamageNumberController.h"

using namespace ember;

EMBER_COMPONENT(EnemyController);

namespace {
void PlayPitched(int sound) {
  if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlaySFXPitched(sound);
}
void ShowNumber(float amount, glm::vec3 at, bool red, const SceneObject& target) {
  if (DamageNumberController* numbers = DamageNumberController::instance.get())
    numbers->SpawnDamage(amount, at, red, &target);
}
}

// Awake runs when the pool makes the object (from the template, or from an idle enemy that was
// put back to the template's values), so the fields hold the template's values here.
void EnemyController::Awake() {
  templateHealth_ = health;
  templateMoveSpeed_ = moveSpeed;
  flash_ = GetComponent<HitFlash>();
  if (!flash_) flash_ = &object().AddComponent<HitFlash>();
}

void EnemyController::OnEnable() {
  ++activeCount_;
  ResetToTemplate();
}

void EnemyController::OnDisable() {
  --activeCount_;
  // Counters are left as they are (a killing hit with knock-back leaves its counter set);
  // the next take clears them.
  health = templateHealth_;
  moveSpeed = templateMoveSpeed_;
  if (theRB) theRB->SetVelocity({0.0f, 0.0f});
}

void EnemyController::ResetToTemplate() {
  health = templateHealth_;
  moveSpeed = templateMoveSpeed_;
  hitCounter_ = 0.0f;
  knockBackCounter_ = 0.0f;
  facing_ = 0;
}

void EnemyController::Start() {
  if (PlayerHealthController* hero = PlayerHealthController::instance.get()) target_ = hero->object();
  theRB = GetComponent<Rigidbody2D>();
}

void EnemyController::Update() {
  SceneObject* hero = target_.get();
  Rigidbody2D* body = theRB.get();
  if (!hero || !hero->activeInHierarchy()) {
    if (body) body->SetVelocity({0.0f, 0.0f});
    return;
  }
  float dt = Time::deltaTime;

  if (knockBackCounter_ > 0.0f) {
    knockBackCounter_ -= dt;
    // Away from the hero at twice the speed; a knock-back renewed meanwhile does not double
    // it again, the speed being negative already.
    if (moveSpeed > 0.0f) moveSpeed *= -2.0f;
    if (knockBackCounter_ <= 0.0f) moveSpeed = std::abs(moveSpeed * 0.5f);
  }

  glm::vec3 h = hero->transform().position();
  glm::vec3 e = transform().position();
  glm::vec3 d = h - e;
  float length = glm::length(d);
  d = length > 1e-5f ? d / length : glm::vec3(0.0f);
  if (body) body->SetVelocity({d.x * moveSpeed, d.y * moveSpeed});

  if (hitCounter_ > 0.0f) hitCounter_ -= dt;

  bool heroOnTheRight = h.x >= e.x;
  if (SpriteRenderer* sprite = s.get()) {
    sprite->flipX = heroOnTheRight;
  } else if (int facing = heroOnTheRight ? 2 : 1; facing != facing_) {
    facing_ = facing;
    transform().SetRotation(EulerDegrees({0.0f, heroOnTheRight ? 180.0f : 0.0f, 0.0f}));
  }
}

void EnemyController::OnTriggerEnter2D(Collider2D& other) {
  if (!other.CompareTag("Player") || hitCounter_ > 0.0f) return;
  PlayerHealthController* hero = PlayerHealthController::instance.get();
  if (!hero) return;
  ShowNumber(damage, other.transform().position(), true, other.object());
  hero->TakeDamage(damage);
  hitCounter_ = hitWaitTime;
}

void EnemyController::TakeDamage(float damageToTake) {
  // An enemy already back in its pool (killed earlier in the same contact delivery) takes no
  // more hits: it would drop a second gem.
  if (!object().activeInHierarchy()) return;
  glm::vec3 position = transform().position();
  health -= damageToTake;
  if (health <= 0.0f) {
    ++kills_;
    PoolResourceManager::Instance().ReturnObjectToPool(object(), true);
    if (ExperienceLevelController* xp = ExperienceLevelController::instance.get())
      xp->SpawnExp(position, expToGive);
    if (coinDropRate >= 1.0f || (coinDropRate > 0.0f && Random::value() < coinDropRate))
      if (CoinController* coins = CoinController::instance.get()) coins->DropCoin(position, coinValue);
    if (DeathEffects* effects = DeathEffects::instance.get()) effects->Play(position, deathColor);
    PlayPitched(0);
  } else {
    PlayPitched(1);
    if (HitFlash* flash = flash_.get()) flash->Flash({1.0f, 1.0f, 1.0f, 0.85f}, HitFlash::kHitSeconds);
  }
  ShowNumber(damageToTake, position, false, object());
}

void EnemyController::TakeDamage(float damageToTake, bool shouldKnockback) {
  TakeDamage(damageToTake);
  if (shouldKnockback) knockBackCounter_ = knockBackTime;
}
