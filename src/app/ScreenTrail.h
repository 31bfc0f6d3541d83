#pragma once
// The screens a run has passed through, in order, for the run report: the scene and what the
// player faces on it ("Hub/人物选择", "Hub/商店", "Main/暂停", ...). A screen seen on consecutive
// frames is listed once.

#include <string>
#include <vector>

namespace app {

class ScreenTrail {
 public:
  /// Call after each frame.
  void Sample();
  const std::vector<std::string>& screens() const { return screens_; }

  /// What the player faces now: the scene, then the topmost window, panel or screen on it.
  static std::string Current();

  /// A run that wanders for days keeps the first screens.
  static constexpr std::size_t kMaxScreens = 2000;

 private:
  std::vector<std::string> screens_;
};

}
