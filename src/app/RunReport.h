#pragma once
// The run report: what a run did, as JSON, for tests, soak runs and benchmarks.

#include <string>
#include <vector>

namespace app {

struct FrameStats {
  std::vector<float> frameMs;
  void Add(double seconds) { frameMs.push_back(static_cast<float>(seconds * 1000.0)); }
};

struct ReportInputs {
  std::string backend;
  std::string scene;
  long long frames = 0;
  double simulatedSeconds = 0;
  double wallSeconds = 0;
  const FrameStats* frameStats = nullptr;
  int peakEnemiesActive = 0;
};

/// The report as JSON text (pretty-printed).
std::string BuildRunReport(const ReportInputs& inputs);

/// Peak resident memory of this process in MiB (0 where the system does not say).
double PeakRssMB();

}
