#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "arena/ArenaBounds.h"
#include "arena/PlayerController.h"
#include "arena/limitMove.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/VariableJoystick.h"
#include "platform/physics/Physics.h"
#include "platform/services/SimulatedAdService.h"
#include "platform/ui/UiDriver.h"
#include "progression/LevelUpSelectionButton.h"
#include "progression/PlayerStatUpgradeDisplay.h"
#include "progression/UIController.h"

using namespace ember;

namespace app {
namespace {

// How far the bot looks, in world units.
constexpr float kDangerRadius = 5.0f;
// How far ahead it judges each direction.
constexpr float kLookAhead = 1.2f;
constexpr float kPickupRadius = 9.0f;
// A pickup is not worth a step that ends closer than this to an enemy.
constexpr float kSafeDistance = 2.0f;
// Distance from a wall at which it starts to feel it: with enemies behind, a hero near a wall
// or in a corner has nowhere to go.
constexpr float kWallMargin = 5.0f;
// How far around it looks for pits (which throw the hero back to a fixed spot).
constexpr float kPitRadius = 4.0f;
// A step ending closer than this to a pit's centre is as good as falling in.
constexpr float kPitClearance = 1.6f;

// How much a point at `ahead` is hemmed in by the walls: nothing in the open, rising steeply
// within kWallMargin of a wall and doubly in a corner, where two walls add up.
float WallDanger(glm::vec2 ahead) {
  float danger = 0.0f;
  for (float coordinate : {ahead.x, ahead.y}) {
    float gap = ArenaBounds::kHalfSize - std::abs(coordinate);
    if (gap < kWallMargin) {
      float closeness = (kWallMargin - gap) / kWallMargin;  // 0 at the margin, 1 at the wall
      danger += closeness * closeness * 3.0f + (gap < 0.5f ? 4.0f : 0.0f);
    }
  }
  return danger;
}

}

void Autoplay::Step() {
  HandlePanels();
  PlayerController* hero = PlayerController::instance.get();
  if (!hero || !hero->object().activeInHierarchy()) return;
  glm::vec3 p = hero->transform().position();
  VariableJoystick::HoldAll(Steer({p.x, p.y}));
}

glm::vec2 Autoplay::Steer(glm::vec2 hero) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return {0, 0};

  // What is near: enemies to keep away from, and the nearest gem or coin to walk to.
  enemies_.clear();
  world->OverlapCircle(hero, kDangerRadius, Layers::GetMask({"Enemy"}), nearby_);
  for (Collider2D* c : nearby_) {
    glm::vec3 e = c->transform().position();
    enemies_.emplace_back(e.x, e.y);
  }
  // Pits nearby (they carry limitMove): a step into one throws the hero back, often into the
  // crowd it was leaving.
  pits_.clear();
  world->OverlapCircle(hero, kPitRadius, Layers::GetMask({"Default"}), nearby_);
  for (Collider2D* c : nearby_)
    if (c->isTrigger() && c->GetComponent<limitMove>()) {
      glm::vec3 pit = c->transform().position();
      pits_.emplace_back(pit.x, pit.y);
    }
  glm::vec2 pickup{0.0f};
  bool hasPickup = false;
  world->OverlapCircle(hero, kPickupRadius, Layers::GetMask({"Pickup"}), nearby_);
  float best = std::numeric_limits<float>::max();
  for (Collider2D* c : nearby_) {
    glm::vec3 g = c->transform().position();
    float d = glm::distance(glm::vec2(g.x, g.y), hero);
    if (d < best) {
      best = d;
      pickup = {g.x, g.y};
      hasPickup = true;
    }
  }

  // Try sixteen directions a short step ahead and take the safest, as a player glances around:
  // far from enemies, inside the arena, and, when it is safe enough, towards the pickup.
  float bestScore = -std::numeric_limits<float>::max();
  glm::vec2 bestDirection{0.0f};
  for (int i = 0; i < 16; ++i) {
    float angle = static_cast<float>(i) * 0.39269908f;
    glm::vec2 direction{std::cos(angle), std::sin(angle)};
    glm::vec2 ahead = hero + direction * kLookAhead;
    // Danger rises steeply as an enemy gets close; a pickup only tempts on a step that keeps
    // clear of them.
    float score = 0.0f;
    float nearest = std::numeric_limits<float>::max();
    for (glm::vec2 e : enemies_) {
      float d = glm::distance(ahead, e);
      nearest = std::min(nearest, d);
      score -= 1.0f / std::max(d * d, 0.05f);
    }
    score -= WallDanger(ahead);
    for (glm::vec2 pit : pits_)
      if (glm::distance(ahead, pit) < kPitClearance ||
          glm::distance(hero + direction * 0.5f, pit) < kPitClearance)
        score -= 10.0f;
    // Open ground is where a careful player stays: a steady pull towards the middle.
    score -= glm::length(ahead) * 0.05f;
    if (hasPickup && nearest > kSafeDistance) score -= glm::distance(ahead, pickup) * 0.15f;
    if (score > bestScore) {
      bestScore = score;
      bestDirection = direction;
    }
  }
  // Standing still is an option when nothing is near.
  if (enemies_.empty() && !hasPickup && glm::length(hero) < 3.0f) return {0, 0};
  return bestDirection;
}

void Autoplay::HandlePanels() {
  UIController* ui = UIController::instance.get();
  if (!ui) return;
  // An advert on screen is watched to its reward, then closed after a moment.
  if (AdService* ads = AdService::Existing(); ads && ads->IsShowing()) {
    auto* simulated = dynamic_cast<SimulatedAdService*>(ads);
    if (simulated && simulated->rewardGiven() && (secondsOnAdvert_ += Time::unscaledDeltaTime) >= 0.5f) {
      secondsOnAdvert_ = 0.0f;
      if (SceneObject* overlay = simulated->overlay())
        if (Transform* close = overlay->transform().Find("关闭")) UiDriver::Click(close->object());
    }
    reviveUsed_ = true;  // the advert came: one revive is all the bot asks for
    return;
  }
  if (ui->pauseScreen && ui->pauseScreen->activeSelf()) {
    if (resumesPauses) ui->PauseUnpause();
    return;
  }
  if (ui->storageNotice && ui->storageNotice->activeSelf()) {
    // Read, then acknowledged.
    if (Transform* ok = ui->storageNotice->transform().Find("OK"); ok && ++framesOnNotice_ >= 60)
      UiDriver::Click(ok->object());
  }
  if (ui->levelUpPanel && ui->levelUpPanel->activeSelf()) {
    // The panel's buttons take presses only after a moment, as a person reads the offers.
    secondsOnPanel_ += Time::unscaledDeltaTime;
    if (secondsOnPanel_ < 0.5f) return;
    secondsOnPanel_ = 0.0f;
    ++choices_;
    // A stat the purse covers now and then; otherwise a weapon; otherwise skip.
    std::vector<SceneObject*> buys;
    for (auto* display : {ui->moveSpeedUpgradeDisplay.get(), ui->healthUpgradeDisplay.get(),
                          ui->pickupRangeUpgradeDisplay.get(), ui->maxWeaponsUpgradeDisplay.get()})
      if (display && display->upgradeButton && display->upgradeButton->activeSelf())
        buys.push_back(display->upgradeButton.get());
    std::vector<SceneObject*> choices;
    for (auto& button : ui->levelUpButtons)
      if (button && button->object().activeSelf()) choices.push_back(&button->object());
    if (!buys.empty() && (choices.empty() || Random::Range(0, 3) == 0)) {
      UiDriver::Click(*buys[Random::Range(0, static_cast<int>(buys.size()))]);
    } else if (!choices.empty()) {
      UiDriver::Click(*choices[Random::Range(0, static_cast<int>(choices.size()))]);
    } else {
      ui->SkipLevelUp();
    }
    return;
  }
  if (ui->levelEndScreen && ui->levelEndScreen->activeSelf() && !reviveUsed_) {
    // A person reads the end screen for a moment before pressing revive, and presses again
    // now and then while the advert is still loading; after a few tries they give up.
    if (++framesOnEndScreen_ < 30 || (framesOnEndScreen_ - 30) % 90 != 0) return;
    if (revivePresses_ >= 6) {
      reviveUsed_ = true;
      return;
    }
    if (Transform* revive = ui->levelEndScreen->transform().Find("Revive")) {
      UiDriver::Click(revive->object());
      ++revivePresses_;
    }
  }
}

}
