#include "progression/ExpPickup.h"

#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "pool/PoolResourceManager.h"
#include "progression/ExperienceLevelController.h"

using namespace ember;

EMBER_COMPONENT(ExpPickup, ExperienceLevelController);

void ExpPickup::Awake() {
  templateMoveSpeed_ = moveSpeed;
}

void ExpPickup::Start() {
  if (PlayerHealthController* health = PlayerHealthController::instance.get())
    player_ = health->GetComponent<PlayerController>();
}

// A gem taken from the pool starts as a fresh gem of its template: at rest, at the template's
// speed, testing the range on its first frame. It is also put back so when it returns to the
// pool, because the pool makes new gems by copying idle ones.
void ExpPickup::OnEnable() {
  ResetToTemplate();
  ++drops_;
  onGround_ = true;
  if (ExperienceLevelController* xp = ExperienceLevelController::instance.get()) xp->GemLanded();
}
void ExpPickup::OnDisable() {
  LeaveGround();
  ResetToTemplate();
}

void ExpPickup::LeaveGround() {
  if (!onGround_) return;
  onGround_ = false;
  if (ExperienceLevelController* xp = ExperienceLevelController::instance.get()) xp->GemLeftGround();
}

void ExpPickup::FlyToHero() {
  if (!player_) Start();  // sent in before its first frame
  flight_.Launch(player_.get(), moveSpeed);
  if (flight_.movingToPlayer) LeaveGround();
}

void ExpPickup::ResetToTemplate() {
  flight_ = {};
  moveSpeed = templateMoveSpeed_;
}

void ExpPickup::Update() {
  flight_.Step(transform(), player_.get(), moveSpeed, timeBetweenChecks, Time::deltaTime);
  if (flight_.movingToPlayer) LeaveGround();
}

void ExpPickup::OnTriggerEnter2D(Collider2D& other) {
  if (other.CompareTag("Player")) Collect();
}

void ExpPickup::Collect() {
  // A gem already handed back (two contacts in one frame) is not counted twice.
  if (!object().activeInHierarchy()) return;
  ExperienceLevelController::instance->GetExp(expValue);
  PoolResourceManager::Instance().ReturnObjectToPool(object(), true);
}
