#include "progression/ExpPickup.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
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
  if (LineRenderer* line = streak.get()) line->object().SetActive(false);
}

void ExpPickup::Update() {
  glm::vec3 before = transform().position();
  flight_.Step(transform(), player_.get(), moveSpeed, timeBetweenChecks, Time::deltaTime);
  if (flight_.movingToPlayer) {
    LeaveGround();
    DrawStreak(before);
  }
}

void ExpPickup::DrawStreak(glm::vec3 from) {
  LineRenderer* line = streak.get();
  if (!line || line->positionCount() < 2) return;
  glm::vec3 here = transform().position();
  glm::vec3 moved = here - from;
  float length = glm::length(moved);
  if (length <= 0.0f) return;  // frozen (a level-up): the streak stays as it was
  if (!line->object().activeSelf()) line->object().SetActive(true);
  float tail = std::min(streakMax, streakPerSpeed * moveSpeed);
  line->SetPosition(0, here);
  line->SetPosition(1, here - moved / length * tail);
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
