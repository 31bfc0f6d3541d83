#pragma once
// --weapon and --weapon-level: a run with the weapons asked for and no others, for pictures and
// checks of one weapon at a time.

#include <string>
#include <vector>

namespace app {

/// Gives the arena's hero exactly the weapons named (weapon objects of the hero), each raised
/// by `level` level-ups, and leaves the others out of the level-up offers. Call after the arena
/// has loaded and before its first frame. On an unknown name or a level a weapon does not have,
/// returns false and sets `error` (naming the valid choices); nothing is changed then.
bool CarryOnly(const std::vector<std::string>& names, int level, std::string& error);

}
