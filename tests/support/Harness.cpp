#include "support/Harness.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/storage/Storage.h"
#include "progression/GameSettings.h"

namespace ember::test {

namespace {
const TempDir& UseDataDir(const TempDir& dir) {
  SetDataDirectory(dir.path());
  return dir;
}
}

Harness::Harness(app::RuntimeOptions options)
    : dt_(options.fixedDeltaTime), runtime_((UseDataDir(dataDir_), options)) {
  Keyboard::Reset();
  Log::ClearErrorLines();
  GameSettings::Load();  // each test starts with the settings of a first start
}

Harness::~Harness() {
  SetDataDirectory({});
}

void Harness::StepSeconds(double seconds) {
  Step(static_cast<int>(std::llround(seconds / dt_)));
}

void Harness::BuildScene(const std::string& json, const std::string& label) {
  content().BuildFromJson(nlohmann::ordered_json::parse(json), label, engine().activeScene());
}

}
