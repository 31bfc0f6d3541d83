// Frame time of the headless arena in stress mode against a bare physics baseline of the same
// number of bodies, measured side by side in one run; allocations per frame and memory.
//
//   build/bench/arena_bench                      all sizes, then the summary table
//   build/bench/arena_bench --benchmark_filter=2000

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <string>

#include "PhysicsBaseline.h"
#include "app/Runtime.h"
#include "app/StressMode.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

// ---- allocation counting for the whole program

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Frames run before measuring: the arena fills up to N and the crowd settles.
constexpr int kWarmupFrames = 600;

double ResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

struct Row {
  double gameMs = 0, baselineMs = 0, allocationsPerFrame = 0, gameMB = 0, baselineMB = 0;
};
std::map<int, Row> table;

void BM_PhysicsBaseline(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  bench::PhysicsBaseline world(n);
  for (int i = 0; i < kWarmupFrames; ++i) world.Step(kDt);
  for (auto _ : state) world.Step(kDt);
  table[n].baselineMB = ResidentMB();
}

void BM_ArenaStress(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  ember::Log::SetConsoleQuiet(true);
  std::filesystem::path data = std::filesystem::temp_directory_path() / "ember-arena-bench";
  ember::SetDataDirectory(data);
  {
    app::Runtime runtime;
    runtime.StartScene("Main");
    runtime.engine().Tick();
    if (!app::EnterStressMode(n)) {
      state.SkipWithError("the arena has no spawner");
      return;
    }
    for (int i = 0; i < kWarmupFrames; ++i) {
      app::StressStep();
      runtime.engine().Tick();
    }
    long long startAllocations = allocations.load();
    long long frames = 0;
    for (auto _ : state) {
      app::StressStep();
      runtime.engine().Tick();
      ++frames;
    }
    Row& row = table[n];
    row.allocationsPerFrame = frames ? double(allocations.load() - startAllocations) / double(frames) : 0;
    row.gameMB = ResidentMB();
    state.counters["allocs/frame"] = row.allocationsPerFrame;
    state.counters["objects"] = static_cast<double>(runtime.engine().objectCount());
  }
  ember::SetDataDirectory({});
  std::filesystem::remove_all(data);
}

BENCHMARK(BM_PhysicsBaseline)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArenaStress)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// Keeps each run's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.benchmark_name();
      int n = std::stoi(name.substr(name.find('/') + 1));
      double ms = run.GetAdjustedRealTime();  // in the benchmark's unit: ms
      if (name.rfind("BM_ArenaStress", 0) == 0) table[n].gameMs = ms;
      if (name.rfind("BM_PhysicsBaseline", 0) == 0) table[n].baselineMs = ms;
    }
  }
};

}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Resident memory of the process at the end of each run (what the run held, plus what earlier
  // runs left with the allocator).
  std::printf("\n%8s %12s %14s %8s %14s %12s %16s\n", "N", "game ms", "baseline ms", "ratio", "allocs/frame",
              "game RSS MB", "baseline RSS MB");
  for (const auto& [n, row] : table) {
    double ratio = row.baselineMs > 0 ? row.gameMs / row.baselineMs : 0;
    std::printf("%8d %12.3f %14.3f %8.2f %14.2f %12.1f %16.1f\n", n, row.gameMs, row.baselineMs, ratio,
                row.allocationsPerFrame, row.gameMB, row.baselineMB);
  }
  auto growth = [&](int a, int b, bool game) {
    const Row &ra = table[a], &rb = table[b];
    double x = game ? ra.gameMs : ra.baselineMs, y = game ? rb.gameMs : rb.baselineMs;
    return x > 0 ? y / x : 0.0;
  };
  if (table.count(2000) && table.count(10000))
    std::printf("\ngrowth 2000 -> 10000: game %.2fx, baseline %.2fx (allowed: baseline x 1.2 = %.2fx)\n",
                growth(2000, 10000, true), growth(2000, 10000, false), growth(2000, 10000, false) * 1.2);
  benchmark::Shutdown();
  return 0;
}
