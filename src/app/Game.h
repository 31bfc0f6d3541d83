#pragma once
// The program: sets up a run from the command line, plays it, and writes the report.

#include "app/Options.h"

namespace app {

/// Runs the game as `options` ask; returns the exit status (0 done, 1 an output could not be
/// written, 2 a bad option value, 3 content errors, 130 / 143 ended by SIGINT / SIGTERM).
int RunGame(const Options& options);

}
