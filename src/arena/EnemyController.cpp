#include "arena/EnemyController.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "arena/DeathEffects.h"
#include "arena/HitFlash.h"
#include "arena/ArenaBounds.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "pool/PoolResourceManager.h"
#include "progression/CoinController.h"
#include "progression/CoinPickup.h"
#include "progression/ExperienceLevelController.h"
#include "progression/SFXManager.h"
#include "weapons/DamageLedger.h"
#include "weapons/DamageNumberController.h"

using namespace ember;

EMBER_COMPONENT(EnemyController);

std::optional<FieldProblem> EnemyController::CheckFields() const {
  if (chase && moveSpeed <= 0.0f)
    return FieldProblem{"moveSpeed",
                        "an enemy that chases the hero walks: above 0, found 0 (\"chase\": false "
                        "for one that moves by itself)"};
  return std::nullopt;
}

std::optional<FieldProblem> SpawnsAnEnemy(const SceneObject* enemy, const std::string& field, bool boss) {
  if (!enemy) return std::nullopt;
  const auto* controller = enemy->GetComponent<EnemyController>();
  if (!controller)
    return FieldProblem{field, "the enemy \"" + enemy->name + "\" carries an EnemyController, which moves, hurts and kills it"};
  if (boss && controller->品级 != 怪物品级::BOSS)
    return FieldProblem{field, "a boss's enemy is of grade BOSS (its bar and its chest), \"" + enemy->name + "\" is not"};
  return std::nullopt;
}

std::optional<FieldProblem> EnemyController::CheckPlaced() const {
  if (!object().CompareTag("Enemy"))
    return FieldProblem{
        "", "an enemy's object is tagged \"Enemy\", which the weapons hurt, found \"" + object().tag + "\""};
  if (品级 == 怪物品级::BOSS && !chest)
    return FieldProblem{"chest", "a boss leaves a chest of coins at its death: required for grade BOSS"};
  if (const SceneObject* drop = chest.get(); drop && !drop->GetComponent<CoinPickup>())
    return FieldProblem{"chest", "the chest \"" + drop->name + "\" carries a CoinPickup, the coins it holds"};
  return std::nullopt;
}

namespace {
// The enemies hurt the object tagged "Player"; pickups go to it.
[[maybe_unused]] const bool tagKnown = ember::Content::AddKnownTag("Player");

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
  templateExp_ = expToGive;
  templateGrade_ = 品级;
  templateScale_ = transform().localScale();
  if (SpriteRenderer* sprite = s.get()) templateTint_ = sprite->color;
}

void EnemyController::OnEnable() {
  ++activeCount_;
  ResetToTemplate();
  entered_ = false;
}

void EnemyController::OnDisable() {
  --activeCount_;
  // Counters are left as they are (a killing hit with knock-back leaves its counter set);
  // the next take clears them. The grade's changes are undone now: the pool copies idle enemies.
  health = templateHealth_;
  moveSpeed = templateMoveSpeed_;
  UndoGrade();
  if (activeBoss_.get() == this) activeBoss_ = nullptr;
  if (theRB) theRB->SetVelocity({0.0f, 0.0f});
}

void EnemyController::ResetToTemplate() {
  health = templateHealth_;
  moveSpeed = templateMoveSpeed_;
  UndoGrade();
  maxHealth_ = health;
  hitCounter_ = 0.0f;
  knockBackCounter_ = 0.0f;
  facing_ = 0;
}

void EnemyController::UndoGrade() {
  expToGive = templateExp_;
  if (品级 == templateGrade_) return;
  品级 = templateGrade_;
  transform().SetLocalScale(templateScale_);
  if (SpriteRenderer* sprite = s.get()) sprite->color = templateTint_;
}

void EnemyController::MakeElite(float healthTimes, float expTimes, float scaleTimes, Color tint) {
  品级 = 怪物品级::精英怪;
  health *= healthTimes;
  maxHealth_ = health;
  expToGive = static_cast<int>(std::lround(static_cast<float>(expToGive) * expTimes));
  transform().SetLocalScale(templateScale_ * scaleTimes);
  if (SpriteRenderer* sprite = s.get()) sprite->color = tint;
}

void EnemyController::Start() {
  if (PlayerHealthController* hero = PlayerHealthController::instance.get()) target_ = hero->object();
  theRB = GetComponent<Rigidbody2D>();
}

void EnemyController::Update() {
  // A boss enters at its first step: a pool enables the copies it makes for a moment, and those
  // never step.
  if (!entered_) {
    entered_ = true;
    if (品级 == 怪物品级::BOSS) {
      ++bossesMet_;
      activeBoss_ = this;
    }
  }
  SceneObject* hero = target_.get();
  Rigidbody2D* body = theRB.get();
  if (!hero || !hero->activeInHierarchy()) {
    if (body) body->SetVelocity({0.0f, 0.0f});
    return;
  }
  float dt = Time::deltaTime;

  bool knockedBack = knockBackCounter_ > 0.0f;
  if (knockedBack) {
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
  if (body) {
    if (chase)
      body->SetVelocity({d.x * moveSpeed, d.y * moveSpeed});
    else if (knockedBack)  // and now over: it stands where the push left it
      body->SetVelocity(knockBackCounter_ > 0.0f ? glm::vec2(d.x * moveSpeed, d.y * moveSpeed) : glm::vec2(0.0f));
  }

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
  Hit(damageToTake, nullptr);
}

void EnemyController::Hit(float damageToTake, const Weapon* by) {
  // An enemy already back in its pool (killed earlier in the same contact delivery) takes no
  // more hits: it would drop a second gem.
  if (!object().activeInHierarchy()) return;
  glm::vec3 position = transform().position();
  health -= damageToTake;
  DamageLedger::Record(by, damageToTake, health <= 0.0f);
  if (health <= 0.0f) {
    ++kills_;
    if (auto kind = killsByKind_.find(object().name); kind != killsByKind_.end())
      ++kind->second;
    else
      killsByKind_.emplace(object().name, 1);
    int exp = expToGive;  // an elite's: going back to the pool makes it ordinary again
    PoolResourceManager::Instance().ReturnObjectToPool(object(), true);
    if (SceneObject* drop = chest.get()) Instantiate(*drop, ArenaBounds::Clamp(position), glm::quat(1, 0, 0, 0));
    if (ExperienceLevelController* xp = ExperienceLevelController::instance.get()) xp->SpawnExp(position, exp);
    if (coinDropRate >= 1.0f || (coinDropRate > 0.0f && Random::value() < coinDropRate))
      if (CoinController* coins = CoinController::instance.get()) coins->DropCoin(position, coinValue);
    if (PlayerHealthController* hero = PlayerHealthController::instance.get()) hero->MaybeDropHeart(position);
    if (DeathEffects* effects = DeathEffects::instance.get()) effects->Play(position, deathColor);
    PlayPitched(0);
  } else {
    PlayPitched(1);
    if (HitFlash* flash = flash_.get()) flash->Flash({1.0f, 1.0f, 1.0f, 0.85f}, HitFlash::kHitSeconds);
  }
  ShowNumber(damageToTake, position, false, object());
}

void EnemyController::TakeDamage(float damageToTake, bool shouldKnockback) {
  TakeDamage(damageToTake, shouldKnockback, nullptr);
}

void EnemyController::TakeDamage(float damageToTake, bool shouldKnockback, const Weapon* by) {
  Hit(damageToTake, by);
  if (shouldKnockback) knockBackCounter_ = knockBackTime;
}
