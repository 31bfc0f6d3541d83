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
// A pickup is not worth a step that ends closer than this to an enemy (the hero's speed is
// three times a walker's: a step this far off is still a step away).
constexpr float kSafeDistance = 1.5f;
// A pickup whose spot (where it starts to fly in) lies closer than this to an enemy is left
// where it is: it would be taken from inside the crowd.
constexpr float kPickupClearance = 1.4f;
// Pickups this close together are taken in one walk (about the hero's pickup range).
constexpr float kClusterRadius = 1.5f;
// How strongly a pickup pulls: kPickupPull among a crowd, up to kPickupPull + kThinPull when no
// enemy is near (the first minute), so that the early gems are gathered, not left lying.
constexpr float kPickupPull = 0.3f;
constexpr float kThinPull = 1.2f;
// As many enemies near as this and the crowd counts as thick.
constexpr float kThickCrowd = 6.0f;
// Closer than this (centre to centre) an enemy is as good as touching the hero, and a way that
// comes that close weighs as much as kContactWeight (more than any single enemy's 1/d²).
constexpr float kContactClearance = 1.0f;
constexpr float kContactWeight = 8.0f;
// Distance from a wall at which it starts to feel it: with enemies behind, a hero near a wall
// or in a corner has nowhere to go.
constexpr float kWallMargin = 5.0f;
// How far ahead it judges where a way leads, and how much that counts.
constexpr float kFarLook = 4.0f;
constexpr float kFarWeight = 3.0f;
// Bullets within this radius are watched (see BulletThreat), each unit of threat weighing as
// much as kBulletWeight.
constexpr float kBulletRadius = 5.0f;
constexpr float kBulletWeight = 10.0f;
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
  // Bullets in flight nearby, where they are and where they go (a player sees them move).
  bullets_.clear();
  world->OverlapCircle(hero, kBulletRadius, Layers::GetMask({"EnemyBullet"}), nearby_);
  for (Collider2D* c : nearby_)
    if (Rigidbody2D* body = c->GetComponent<Rigidbody2D>()) {
      glm::vec3 b = c->transform().position();
      bullets_.push_back({{b.x, b.y}, body->velocity()});
    }
  PlayerController* controller = PlayerController::instance.get();
  float speed = controller ? controller->moveSpeed : 5.0f;

  // The pickups on screen, and every enemy that could stand near one of them.
  pickups_.clear();
  world->OverlapCircle(hero, kPickupRadius, Layers::GetMask({"Pickup"}), nearby_);
  for (Collider2D* c : nearby_) {
    glm::vec3 g = c->transform().position();
    pickups_.emplace_back(g.x, g.y);
  }
  seen_.clear();
  if (!pickups_.empty()) {
    world->OverlapCircle(hero, kPickupRadius + kPickupClearance, Layers::GetMask({"Enemy"}), nearby_);
    for (Collider2D* c : nearby_) {
      glm::vec3 e = c->transform().position();
      seen_.emplace_back(e.x, e.y);
    }
  }
  float reach = controller ? controller->pickupRange : 1.5f;
  std::optional<glm::vec2> chosen = ChoosePickup(hero, pickups_, seen_, reach);
  bool hasPickup = chosen.has_value();
  glm::vec2 pickup = chosen.value_or(glm::vec2(0.0f));
  float thin = std::max(0.0f, 1.0f - static_cast<float>(enemies_.size()) / kThickCrowd);
  float pull = kPickupPull + kThinPull * thin;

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
    glm::vec2 halfway = hero + direction * (kLookAhead * 0.5f);
    for (glm::vec2 e : enemies_) {
      float d = glm::distance(ahead, e);
      nearest = std::min(nearest, d);
      score -= 1.0f / std::max(d * d, 0.05f);
      // A way that brushes past an enemy, on the step or halfway along it, ends in a touch.
      if (std::min(d, glm::distance(halfway, e)) < kContactClearance) score -= kContactWeight;
    }
    score -= WallDanger(ahead);
    // Farther along the same way: a way that leads into a wall or a corner is a dead end once
    // the crowd follows, though its first step is free.
    score -= WallDanger(hero + direction * kFarLook) * kFarWeight;
    for (glm::vec2 pit : pits_)
      if (glm::distance(ahead, pit) < kPitClearance ||
          glm::distance(hero + direction * 0.5f, pit) < kPitClearance)
        score -= 10.0f;
    // A bullet whose path crosses the hero's along this way, soon, is stepped out of.
    score -= BulletThreat(hero, direction * speed, bullets_) * kBulletWeight;
    // Open ground is where a careful player stays: a steady pull towards the middle.
    score -= glm::length(ahead) * 0.05f;
    if (hasPickup && nearest > kSafeDistance) score -= glm::distance(ahead, pickup) * pull;
    if (score > bestScore) {
      bestScore = score;
      bestDirection = direction;
    }
  }
  // Standing still is an option when nothing is near.
  if (enemies_.empty() && !hasPickup && glm::length(hero) < 3.0f) return {0, 0};
  return bestDirection;
}

float Autoplay::BulletThreat(glm::vec2 hero, glm::vec2 velocity, std::span<const Bullet> bullets) {
  float threat = 0.0f;
  for (const Bullet& b : bullets) {
    // The closest the bullet comes within the horizon, both moving on as they do now.
    glm::vec2 r = b.at - hero;
    glm::vec2 w = b.velocity - velocity;
    float ww = glm::dot(w, w);
    float t = ww > 1e-6f ? std::clamp(-glm::dot(r, w) / ww, 0.0f, kBulletHorizon) : 0.0f;
    float miss = glm::length(r + w * t);
    if (miss < kBulletClearance) threat += kBulletClearance - miss;
  }
  return threat;
}

std::optional<glm::vec2> Autoplay::ChoosePickup(glm::vec2 hero, std::span<const glm::vec2> pickups,
                                                std::span<const glm::vec2> enemies, float reach) {
  std::optional<glm::vec2> chosen;
  float bestWorth = 0.0f;
  for (glm::vec2 p : pickups) {
    // A pickup flies to the hero from `reach` away: the spot to walk to is that far short of it.
    glm::vec2 toHero = hero - p;
    float d = glm::length(toHero);
    glm::vec2 spot = d > reach ? p + toHero * (reach / d) : hero;
    bool clear = std::none_of(enemies.begin(), enemies.end(),
                              [&](glm::vec2 e) { return glm::distance(e, spot) < kPickupClearance; });
    if (!clear) continue;
    int together = 0;
    for (glm::vec2 q : pickups) together += glm::distance(p, q) <= kClusterRadius ? 1 : 0;
    // A few steps more are worth it for a heap; the offset keeps the nearest single pickup
    // from outweighing a heap a little farther.
    float worth = static_cast<float>(together) / (glm::distance(hero, spot) + 3.0f);
    if (worth > bestWorth) {
      bestWorth = worth;
      chosen = spot;
    }
  }
  return chosen;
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
