// The run report's frame times: exact count, mean and maximum, percentiles to the width of a
// bin, in memory that does not grow with the length of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunReport.h"

namespace ember::test {
namespace {

// The second number in statm counts resident pages, taken here as 4096 bytes each: 256 pages make
// 1 MB.
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

TEST(RunReportTest, FramePercentilesAreWithinABinOfTheSortedList) {
  struct Case {
    const char* name;
    std::vector<double> ms;
  };
  std::vector<double> steady, spiky, ramp;
  for (int i = 0; i < 10000; ++i) {
    steady.push_back(16.6 + 0.001 * (i % 7));
    spiky.push_back(i % 100 == 0 ? 120.0 : 16.6);
    ramp.push_back(0.5 + 0.01 * i);
  }
  for (const Case& c : {Case{"steady", steady}, Case{"spiky", spiky}, Case{"ramp", ramp}}) {
    SCOPED_TRACE(c.name);
    app::FrameStats stats;
    // Add takes seconds while the getters answer in milliseconds.
    for (double ms : c.ms) stats.Add(ms / 1000.0);
    std::vector<double> sorted = c.ms;
    std::sort(sorted.begin(), sorted.end());
    // The rank is rounded down. For 10000 frames, q = 0.99 gives 9899.01, so index 9899. In the
    // spiky list the 100 slow frames fill indexes 9900 to 9999, so this is the last 16.6 and not
    // 120.
    auto exact = [&](double q) {
      return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    double sum = 0;
    for (double ms : c.ms) sum += ms;
    EXPECT_EQ(stats.count(), static_cast<long long>(c.ms.size()));
    EXPECT_NEAR(stats.meanMs(), sum / static_cast<double>(c.ms.size()), 1e-9);
    EXPECT_DOUBLE_EQ(stats.maxMs(), sorted.back());
    for (double q : {0.0, 0.5, 0.99, 1.0}) {
      // The bounds are lopsided: an answer may lie up to 2% above the exact value, but below it
      // only by rounding.
      EXPECT_GE(stats.PercentileMs(q), exact(q) * 0.9999) << q;
      EXPECT_LE(stats.PercentileMs(q), exact(q) * 1.02) << q << ": within a bin";
    }
  }
  EXPECT_EQ(app::FrameStats().PercentileMs(0.5), 0.0) << "no frames";
}

TEST(RunReportTest, MillionsOfFramesDoNotGrowTheMemory) {
  app::FrameStats stats;
  double before = ResidentMB();
  for (long long i = 0; i < 20'000'000; ++i) stats.Add(1.0 / 60.0);  // three and a half days at 60 fps
  // Kept as doubles, 20 million times would take about 153 MB, far over the 4 MB allowed.
  EXPECT_LT(ResidentMB() - before, 4.0) << "the times of every frame were kept";
  // Two percent of 16.67 ms is about 0.33, so 0.4 leaves room for one bin.
  EXPECT_NEAR(stats.PercentileMs(0.5), 1000.0 / 60.0, 0.4);
}

}
}
