#pragma once
// The autoplay bot: plays a run as a person would, through the same joystick and buttons. It
// keeps away from enemies, the arena's walls and corners (and ways that lead into them), the map's pits and
// the bullets flying at it, walks to gems and coins (more readily while the crowd is thin, to the richest
// heap lying clear of enemies), takes a level-up choice (or an affordable stat, or skips), and presses revive
// once when the end screen offers it, watching the advert to its reward before closing it.

#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

namespace ember {
class Collider2D;
}

namespace app {

class Autoplay {
 public:
  /// Decides this frame's input; call before each frame.
  void Step();

  int choicesMade() const { return choices_; }

  /// A bullet seen on screen: where it is and how it moves.
  struct Bullet {
    glm::vec2 at, velocity;
  };
  /// Bullets pass closer than this to the hero's centre and hit.
  static constexpr float kBulletClearance = 0.8f;
  /// How far ahead in time, in seconds, the bot judges a bullet's path.
  static constexpr float kBulletHorizon = 0.6f;
  /// How badly walking at `velocity` meets `bullets`: for each bullet that, both moving on as
  /// now, passes within kBulletClearance in the next kBulletHorizon seconds, by how much; 0 when
  /// none does.
  static float BulletThreat(glm::vec2 hero, glm::vec2 velocity, std::span<const Bullet> bullets);

  /// Where to walk for a pickup, among those on screen: the spot `reach` (the hero's pickup
  /// range) short of it, from which it flies in. Pickups whose spot lies closer than a safe
  /// distance to an enemy are left; the rest are weighed by how many lie together (one walk
  /// takes them all) against how far they are. None when no spot is clear of the enemies.
  static std::optional<glm::vec2> ChoosePickup(glm::vec2 hero, std::span<const glm::vec2> pickups,
                                               std::span<const glm::vec2> enemies, float reach);

  /// The bot resumes a paused run (a window losing focus pauses it); off when the command line
  /// drives the menus itself, so that a scripted pause stays.
  bool resumesPauses = true;

 private:
  glm::vec2 Steer(glm::vec2 hero);
  void HandlePanels();

  std::vector<ember::Collider2D*> nearby_;
  std::vector<glm::vec2> enemies_;
  std::vector<glm::vec2> pits_;
  std::vector<Bullet> bullets_;
  std::vector<glm::vec2> pickups_;
  std::vector<glm::vec2> seen_;  // enemies on screen, for judging whether a pickup lies clear
  int choices_ = 0;
  bool reviveUsed_ = false;
  int framesOnEndScreen_ = 0;
  float secondsOnPanel_ = 0.0f;  // unscaled, since the level-up panel opened
  int framesOnNotice_ = 0;
  int revivePresses_ = 0;         // presses of revive while no advert was ready
  float secondsOnAdvert_ = 0.0f;  // unscaled, since the advert's reward was earned
};

}
