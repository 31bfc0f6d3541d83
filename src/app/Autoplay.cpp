#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "arena/PlayerController.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/VariableJoystick.h"
#include "platform/physics/Physics.h"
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
// Distance from the border at which it starts turning back.
constexpr float kBorderMargin = 2.5f;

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
    float limit = PlayerController::kArenaHalfSize - kBorderMargin;
    float outside = std::max(0.0f, std::abs(ahead.x) - limit) + std::max(0.0f, std::abs(ahead.y) - limit);
    score -= outside * 4.0f;
    // Corners trap: a gentle pull towards the middle.
    score -= glm::length(ahead) * 0.02f;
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
  if (ui->pauseScreen && ui->pauseScreen->activeSelf()) {
    ui->PauseUnpause();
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
    // A person reads the end screen for a moment before pressing revive.
    if (++framesOnEndScreen_ < 30) return;
    if (Transform* revive = ui->levelEndScreen->transform().Find("Revive")) {
      UiDriver::Click(revive->object());
      reviveUsed_ = true;
    }
  }
}

}
