/*
 * Drives a complete game runtime in fixed frames for the tests. Construction points storage at a
 * temporary directory before the runtime starts and clears keyboard, error-log and settings state;
 * destruction unsets the directory. In between, tests step frames by count, by game time or until
 * a condition holds.
 */
#include "support/Harness.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiDriver.h"
#include "progression/GameSettings.h"

namespace ember::test {

namespace {
const TempDir& UseDataDir(const TempDir& dir) {
  SetDataDirectory(dir.path());
  return dir;
}
}

// The directory and log capture are declared before runtime_, so they exist first; the comma
// expression then sets the data directory before the Runtime is constructed.
Harness::Harness(app::RuntimeOptions options)
    : dt_(options.fixedDeltaTime), runtime_((UseDataDir(dataDir_), options)) {
  Keyboard::Reset();
  Log::ClearErrorLines();
  GameSettings::Load();  // each test starts with the settings of a first start
}

Harness::~Harness() {
  SetDataDirectory({});
}

// Rounds to the nearest frame: at 0.02 s a frame, 0.6 s makes 30 frames despite inexact division.
void Harness::StepSeconds(double seconds) {
  Step(static_cast<int>(std::llround(seconds / dt_)));
}

bool Harness::StepUntil(const std::function<bool()>& done, double realSeconds) {
  // A real-time limit, since workers do not follow the fixed frame time; the short sleep in the
  // loop gives them a chance to run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Harness::BuildScene(const std::string& json, const std::string& label) {
  content().BuildFromJson(nlohmann::ordered_json::parse(json), label, engine().activeScene());
}

SceneObject* Harness::Find(std::string_view path) {
  if (SceneObject* o = engine().activeScene().Find(path, true)) return o;
  return engine().persistentScene().Find(path, true);
}

::testing::AssertionResult Harness::Press(const std::string& path, int frames) {
  if (!UiDriver::ClickPath(path)) return ::testing::AssertionFailure() << path << ": " << UiDriver::lastFailure();
  Step(frames);
  return ::testing::AssertionSuccess();
}

}
