#pragma once
// The autoplay bot: plays a run as a person would, through the same joystick and buttons. It
// keeps away from enemies, the arena's walls and corners and the map's pits, walks to gems and coins, takes a
// level-up choice (or an affordable stat, or skips), and presses revive once when the end screen offers it,
// watching the advert to its reward before closing it.

#include <glm/vec2.hpp>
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

  /// The bot resumes a paused run (a window losing focus pauses it); off when the command line
  /// drives the menus itself, so that a scripted pause stays.
  bool resumesPauses = true;

 private:
  glm::vec2 Steer(glm::vec2 hero);
  void HandlePanels();

  std::vector<ember::Collider2D*> nearby_;
  std::vector<glm::vec2> enemies_;
  std::vector<glm::vec2> pits_;
  int choices_ = 0;
  bool reviveUsed_ = false;
  int framesOnEndScreen_ = 0;
  float secondsOnPanel_ = 0.0f;  // unscaled, since the level-up panel opened
  int framesOnNotice_ = 0;
  int revivePresses_ = 0;         // presses of revive while no advert was ready
  float secondsOnAdvert_ = 0.0f;  // unscaled, since the advert's reward was earned
};

}
