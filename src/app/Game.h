#pragma once
// The program: sets up a run from the command line, plays it, and writes the report.

#include "app/Options.h"

namespace app {

/// Runs the game as `options` ask; returns the exit status (0 done, 3 content errors).
int RunGame(const Options& options);

}
