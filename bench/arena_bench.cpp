// Frame time of the headless arena in stress mode against a bare physics baseline of the same
// number of bodies, measured side by side in one run; allocations per frame and memory.
//
//   build/bench/arena_bench                      all sizes, then the summary table
//   build/bench/arena_bench --benchmark_filter=2000

#include <benchmark/benchmark.h>
#include <link.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
//
// Every heap allocation is counted: the C allocator's entry points are defined here and forward
// to glibc's own, and operator new goes through malloc. Allocations made from Box2D's code are
// counted apart (its step allocator spills to the heap when a step needs more than its fixed
// stack): the baseline makes those too, so what the game adds is the rest.

namespace {

std::atomic<long long> gameAllocations{0};
std::atomic<long long> physicsAllocations{0};
std::uintptr_t physicsCodeBegin = 0, physicsCodeEnd = 0;

/// Finds where Box2D's shared library is loaded.
void FindPhysicsCode() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libbox2d")) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
          physicsCodeBegin = info->dlpi_addr + segment.p_vaddr;
          physicsCodeEnd = physicsCodeBegin + segment.p_memsz;
        }
        return 1;
      },
      nullptr);
}

inline void Count(void* caller) {
  auto at = reinterpret_cast<std::uintptr_t>(caller);
  bool physics = at >= physicsCodeBegin && at < physicsCodeEnd;
  (physics ? physicsAllocations : gameAllocations).fetch_add(1, std::memory_order_relaxed);
}

}

#define COUNT_ALLOCATION() Count(__builtin_return_address(0))

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  COUNT_ALLOCATION();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  COUNT_ALLOCATION();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  COUNT_ALLOCATION();
  return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  COUNT_ALLOCATION();
  return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  COUNT_ALLOCATION();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  COUNT_ALLOCATION();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  __libc_free(p);
}
}

void* operator new(std::size_t size) {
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

/// The peak resident memory of the process from its construction on: free memory goes back to
/// the system first and the kernel's high-water mark is reset, so that each run is measured
/// apart from the runs before it.
class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
  }
  double MB() const {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
  }
};

struct Row {
  double gameMs = 0, baselineMs = 0;
  double gameAllocations = 0, gamePhysicsAllocations = 0, baselinePhysicsAllocations = 0;
  double gameMB = 0, baselineMB = 0;
};
std::map<int, Row> table;

/// Heap allocations per iteration of a measured loop, the game's and Box2D's.
class AllocationCounter {
 public:
  void Frame() { ++frames_; }
  double GamePerFrame() const { return PerFrame(gameAllocations.load() - gameStart_); }
  double PhysicsPerFrame() const { return PerFrame(physicsAllocations.load() - physicsStart_); }

 private:
  double PerFrame(long long count) const { return frames_ ? double(count) / double(frames_) : 0.0; }
  long long gameStart_ = gameAllocations.load();
  long long physicsStart_ = physicsAllocations.load();
  long long frames_ = 0;
};

void BM_PhysicsBaseline(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  PeakMemory peak;
  bench::PhysicsBaseline world(n);
  for (int i = 0; i < kWarmupFrames; ++i) world.Step(kDt);
  AllocationCounter counter;
  for (auto _ : state) {
    world.Step(kDt);
    counter.Frame();
  }
  Row& row = table[n];
  row.baselinePhysicsAllocations = counter.PhysicsPerFrame();
  row.baselineMB = peak.MB();
  state.counters["box2d allocs/frame"] = row.baselinePhysicsAllocations;
}

void BM_ArenaStress(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  PeakMemory peak;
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
    AllocationCounter counter;
    for (auto _ : state) {
      app::StressStep();
      runtime.engine().Tick();
      counter.Frame();
    }
    Row& row = table[n];
    row.gameAllocations = counter.GamePerFrame();
    row.gamePhysicsAllocations = counter.PhysicsPerFrame();
    row.gameMB = peak.MB();
    state.counters["allocs/frame"] = row.gameAllocations;
    state.counters["box2d allocs/frame"] = row.gamePhysicsAllocations;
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
  FindPhysicsCode();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Memory: the process's peak resident size during each run (the program itself included).
  // Allocations per frame: "game allocs" are every heap allocation but Box2D's own; "box2d" are
  // those its step makes, in the game's world and in the baseline's.
  std::printf("\n%8s %10s %12s %7s %12s %12s %16s %13s %17s\n", "N", "game ms", "baseline ms", "ratio",
              "game allocs", "box2d allocs", "baseline box2d", "game peak MB", "baseline peak MB");
  for (const auto& [n, row] : table) {
    double ratio = row.baselineMs > 0 ? row.gameMs / row.baselineMs : 0;
    std::printf("%8d %10.3f %12.3f %7.2f %12.2f %12.2f %16.2f %13.1f %17.1f\n", n, row.gameMs, row.baselineMs,
                ratio, row.gameAllocations, row.gamePhysicsAllocations, row.baselinePhysicsAllocations,
                row.gameMB, row.baselineMB);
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
