#include "app/RunReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <numeric>

#include "arena/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace app {

using Json = nlohmann::ordered_json;

double PeakRssMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

namespace {

Json FrameJson(const FrameStats* stats) {
  Json out = {{"mean", 0.0}, {"p50", 0.0}, {"p99", 0.0}, {"max", 0.0}};
  if (!stats || stats->frameMs.empty()) return out;
  std::vector<float> ms = stats->frameMs;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
  out["mean"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  out["p50"] = at(0.5);
  out["p99"] = at(0.99);
  out["max"] = ms.back();
  return out;
}

Json HeroJson() {
  PlayerController* hero = PlayerController::instance.get();
  if (!hero) return nullptr;
  glm::vec3 p = hero->transform().position();
  return {{"x", p.x}, {"y", p.y}, {"moveSpeed", hero->moveSpeed}, {"pickupRange", hero->pickupRange}};
}

}

std::string BuildRunReport(const ReportInputs& in) {
  Json report;
  report["backend"] = in.backend;
  report["scene"] = in.scene;
  report["frames"] = in.frames;
  report["simulatedSeconds"] = in.simulatedSeconds;
  report["wallSeconds"] = in.wallSeconds;
  report["hero"] = HeroJson();
  report["objects"] = ember::Engine::Exists() ? ember::Engine::Current().objectCount() : 0;
  report["frameMs"] = FrameJson(in.frameStats);
  report["peakRssMB"] = PeakRssMB();
  report["errors"] = ember::Log::ErrorLines();
  return report.dump(2);
}

}
