#pragma once
// The run report: what a run did, as JSON, for tests, soak runs and benchmarks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

class ScreenTrail;

/// Frame times of a run in fixed memory, however long it lasts: exact count, mean and maximum,
/// and percentiles from a histogram of logarithmic bins (each about 2 % wide, from 1 µs to
/// 100 s; a frame outside falls into the first or the last bin).
class FrameStats {
 public:
  void Add(double seconds);

  long long count() const { return count_; }
  double meanMs() const { return count_ ? sumMs_ / static_cast<double>(count_) : 0.0; }
  double maxMs() const { return maxMs_; }
  /// The frame time that a share `q` (0 … 1) of the frames does not exceed, to the width of a
  /// bin; never above the maximum. 0 without frames.
  double PercentileMs(double q) const;

  static constexpr int kBinsPerDecade = 120;
  static constexpr double kLowestMs = 1e-3;
  static constexpr int kDecades = 8;

 private:
  long long count_ = 0;
  double sumMs_ = 0.0;
  double maxMs_ = 0.0;
  std::array<std::uint32_t, kBinsPerDecade * kDecades> bins_{};
};

/// One line of the run's pace: the state of the run as each whole minute of run time ended.
struct MinuteSample {
  int minute = 0;
  int enemiesAlive = 0;
  long long kills = 0;
  int level = 0;
  float heroHealth = 0.0f;
};

/// The run's pace, one sample per whole minute of the run clock (which stops while the hero is
/// dead). Memory grows by one small sample a minute and stops at kMaxMinutes (a week).
class RunSeries {
 public:
  /// Call after each frame: takes a sample for every whole minute the run clock has passed.
  void Sample();

  const std::vector<MinuteSample>& samples() const { return samples_; }

  static constexpr std::size_t kMaxMinutes = 7 * 24 * 60;

 private:
  std::vector<MinuteSample> samples_;
};

struct ReportInputs {
  std::string backend;
  std::string scene;
  long long frames = 0;
  double simulatedSeconds = 0;
  double wallSeconds = 0;
  const FrameStats* frameStats = nullptr;
  /// The drawing and presenting part of the frames that drew one (a window's); none headless.
  const FrameStats* renderStats = nullptr;
  int peakEnemiesActive = 0;
  const RunSeries* series = nullptr;
  /// The screens passed through, in order (listed under "ui" as "screens").
  const ScreenTrail* screens = nullptr;
};

/// The report as JSON text (pretty-printed).
std::string BuildRunReport(const ReportInputs& inputs);

/// Peak resident memory of this process in MiB (0 where the system does not say).
double PeakRssMB();

}
