#include "app/Autoplay.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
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
constexpr float kDangerRadius = 3.5f;
constexpr float kPickupRadius = 9.0f;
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
  std::vector<Collider2D*>& nearby = nearby_;

  // Away from enemies, the nearer the stronger.
  glm::vec2 away{0.0f};
  world->OverlapCircle(hero, kDangerRadius, Layers::GetMask({"Enemy"}), nearby);
  for (Collider2D* c : nearby) {
    glm::vec3 e = c->transform().position();
    glm::vec2 d = hero - glm::vec2(e.x, e.y);
    float len = std::max(glm::length(d), 0.05f);
    away += d / (len * len);
  }

  // Towards the nearest gem or coin.
  glm::vec2 toward{0.0f};
  world->OverlapCircle(hero, kPickupRadius, Layers::GetMask({"Pickup"}), nearby);
  float best = std::numeric_limits<float>::max();
  for (Collider2D* c : nearby) {
    glm::vec3 g = c->transform().position();
    glm::vec2 d = glm::vec2(g.x, g.y) - hero;
    float len = glm::length(d);
    if (len < best && len > 1e-4f) {
      best = len;
      toward = d / len;
    }
  }

  // Back from the border.
  glm::vec2 inward{0.0f};
  float limit = PlayerController::kArenaHalfSize - kBorderMargin;
  if (hero.x > limit) inward.x -= 1;
  if (hero.x < -limit) inward.x += 1;
  if (hero.y > limit) inward.y -= 1;
  if (hero.y < -limit) inward.y += 1;

  glm::vec2 direction = away * 2.0f + toward + inward * 1.5f;
  if (glm::length(direction) < 1e-3f) {
    // Nothing to do: wander in a slow circle so that the arena is explored.
    float t = static_cast<float>(Time::time) * 0.3f;
    direction = {std::cos(t), std::sin(t)};
  }
  return glm::normalize(direction);
}

void Autoplay::HandlePanels() {
  UIController* ui = UIController::instance.get();
  if (!ui) return;
  if (ui->pauseScreen && ui->pauseScreen->activeSelf()) {
    ui->PauseUnpause();
    return;
  }
  if (ui->levelUpPanel && ui->levelUpPanel->activeSelf()) {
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
