#pragma once
// Runs the game program (build/ember-arena of this build) and collects what it printed.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ember::test {

struct ProgramResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

/// Runs the program with `args` (no shell: each argument is passed as it is).
ProgramResult RunProgram(const std::vector<std::string>& args);

/// Runs the program with `args`, a fresh data directory and "--report -", expects it to end
/// with status 0 and returns its run report.
nlohmann::json RunForReport(std::vector<std::string> args);

}
