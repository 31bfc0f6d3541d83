#pragma once
// What the command line asks the program to do.

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/UiScript.h"

namespace app {

struct Options {
  std::string scene;  // empty: the title scene
  bool headless = false;
  bool vsync = true;  // the window waits for the display's refresh to present a frame
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::optional<double> dt;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::string settingsFile;
  std::string contentDir;
  std::optional<glm::vec2> joystick;
  bool autoplay = false;
  bool verbose = false;  // show debug lines in the console log
  bool immortal = false;  // the hero takes no damage (checks and pictures of late waves)
  std::optional<int> stress;
  std::vector<std::string> weapons;  // --weapon, in order; empty: the hero's own start weapon
  int weaponLevel = 0;
  std::vector<UiAction> uiActions;  // --press, --type and --key, in the order given
  std::string screenshot;
  std::string report;  // "-" for standard output
  std::optional<double> progress;  // seconds of wall time between progress lines
  bool dumpDefaults = false;       // print every content field's default as JSON and stop
};

/// Parses argv. On bad input prints the usage to standard error and returns the exit status
/// to end with (2; 0 for --help); otherwise fills `out` and returns nullopt.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& out);

}
