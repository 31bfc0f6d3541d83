// Frame time of the headless arena in stress mode against a bare physics baseline of the same
// number of bodies, both built in one process and timed in alternating blocks by this thread's
// CPU time; allocations per frame and memory.
//
//   build/bench/arena_bench                      all sizes, then the summary table
//   build/bench/arena_bench --benchmark_filter=2000
//   build/bench/arena_bench --alloc-sites[=N]    also the N (default 10) call stacks that made
//                                                most of the game's allocations in the measured
//                                                frames (slower: the times do not count then)

#include <benchmark/benchmark.h>
#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AllocationSites.h"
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
  if (!physics && bench::AllocationSites::armed()) bench::AllocationSites::Record();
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
/// --alloc-sites: how many call stacks to print; 0 records none.
std::size_t allocationSites = 0;
// Frames run before measuring (30 s of play): the arena fills up to N, the crowd reaches the
// hero, and the kill rate and with it the number of drops lying about settle; at 10 000 that
// takes more than ten seconds.
constexpr int kWarmupFrames = 1800;
// The game and the baseline are timed in alternating blocks of frames (game first in even
// blocks, baseline first in odd ones), so that whatever else the machine does in those seconds
// weighs on both alike. Each block is about a fifth of a second of the game's work.
constexpr int kBlocks = 24;
int FramesPerBlock(int n) {
  return n <= 500 ? 200 : n <= 2000 ? 50 : 8;
}

/// CPU seconds this thread has run: other processes and threads do not count.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ResidentMB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::size_t length = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0) return std::stod(line.substr(length)) / 1024.0;
  return 0.0;
}

/// The memory a world adds while it is built and warmed up: the process's peak resident size
/// from the construction on (free memory goes back to the system and the kernel's high-water
/// mark is reset first), less what was resident before.
class MemoryAdded {
 public:
  MemoryAdded() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    before_ = ResidentMB("VmRSS:");
  }
  double MB() const { return ResidentMB("VmHWM:") - before_; }

 private:
  double before_ = 0.0;
};

struct Row {
  double gameMs = 0, baselineMs = 0;
  double ratioLow = 0, ratioMedian = 0, ratioHigh = 0;
  double gameAllocations = 0, gamePhysicsAllocations = 0, baselinePhysicsAllocations = 0;
  double gameMB = 0, baselineMB = 0;
};
std::map<int, Row> table;

/// Heap allocations counted while a measured loop runs, the game's and Box2D's.
struct AllocationCounter {
  long long game = 0, physics = 0, frames = 0;

  template <class F>
  void Count(int frameCount, F&& run) {
    long long g = gameAllocations.load(), p = physicsAllocations.load();
    run();
    game += gameAllocations.load() - g;
    physics += physicsAllocations.load() - p;
    frames += frameCount;
  }
  double GamePerFrame() const { return frames ? double(game) / double(frames) : 0.0; }
  double PhysicsPerFrame() const { return frames ? double(physics) / double(frames) : 0.0; }
};

/// The arena in stress mode, headless, on a data directory of its own.
class StressArena {
 public:
  explicit StressArena(int n) {
    ember::Log::SetConsoleQuiet(true);
    ember::SetDataDirectory(data_);
    runtime_.emplace();
    runtime_->StartScene("Main");
    runtime_->engine().Tick();
    ok_ = app::EnterStressMode(n);
  }
  ~StressArena() {
    runtime_.reset();
    ember::SetDataDirectory({});
    std::filesystem::remove_all(data_);
  }
  bool ok() const { return ok_; }
  void Frame() {
    app::StressStep();
    runtime_->engine().Tick();
  }
  std::size_t objects() { return runtime_->engine().objectCount(); }

 private:
  std::filesystem::path data_ = std::filesystem::temp_directory_path() / "ember-arena-bench";
  std::optional<app::Runtime> runtime_;
  bool ok_ = false;
};

/// One size: the arena and the baseline built side by side, then timed in alternating blocks.
void BM_ArenaAgainstBaseline(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  int frames = FramesPerBlock(n);
  Row& row = table[n];

  std::optional<MemoryAdded> memory(std::in_place);
  StressArena arena(n);
  if (!arena.ok()) {
    state.SkipWithError("the arena has no spawner");
    return;
  }
  for (int i = 0; i < kWarmupFrames; ++i) arena.Frame();
  row.gameMB = memory->MB();
  memory.emplace();
  bench::PhysicsBaseline baseline(n);
  for (int i = 0; i < kWarmupFrames; ++i) baseline.Step(kDt);
  row.baselineMB = memory->MB();

  AllocationCounter gameCount, baselineCount;
  auto time = [&](AllocationCounter& counter, auto&& frame) {
    double start = ThreadSeconds();
    counter.Count(frames, [&] {
      for (int i = 0; i < frames; ++i) frame();
    });
    return ThreadSeconds() - start;
  };
  auto gameBlock = [&] {
    return time(gameCount, [&] {
      if (allocationSites) bench::AllocationSites::Arm();
      arena.Frame();
      bench::AllocationSites::Disarm();
    });
  };
  auto baselineBlock = [&] { return time(baselineCount, [&] { baseline.Step(kDt); }); };

  std::vector<double> ratios;
  ratios.reserve(kBlocks);
  double gameSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    bool gameFirst = ratios.size() % 2 == 0;
    double g = gameFirst ? gameBlock() : 0.0;
    double b = baselineBlock();
    if (!gameFirst) g = gameBlock();
    gameSeconds += g;
    baselineSeconds += b;
    ratios.push_back(b > 0 ? g / b : 0.0);
    state.SetIterationTime(g / frames);
  }
  std::sort(ratios.begin(), ratios.end());
  double totalFrames = static_cast<double>(ratios.size()) * frames;
  row.gameMs = gameSeconds / totalFrames * 1e3;
  row.baselineMs = baselineSeconds / totalFrames * 1e3;
  row.ratioLow = ratios.front();
  row.ratioMedian = ratios[ratios.size() / 2];
  row.ratioHigh = ratios.back();
  row.gameAllocations = gameCount.GamePerFrame();
  row.gamePhysicsAllocations = gameCount.PhysicsPerFrame();
  row.baselinePhysicsAllocations = baselineCount.PhysicsPerFrame();
  state.counters["baseline ms"] = row.baselineMs;
  state.counters["ratio"] = row.ratioMedian;
  state.counters["allocs/frame"] = row.gameAllocations;
  state.counters["objects"] = static_cast<double>(arena.objects());
}

// The time column is the game's CPU milliseconds per frame (manual time); the counters carry the
// baseline's and the median ratio of the blocks.
BENCHMARK(BM_ArenaAgainstBaseline)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(kBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) {
  FindPhysicsCode();
  // Our one option, taken out before the benchmark library sees the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--alloc-sites") == 0) {
      allocationSites = 10;
    } else if (std::strncmp(arg, "--alloc-sites=", 14) == 0) {
      char* end = nullptr;
      long n = std::strtol(arg + 14, &end, 10);
      if (*end || n < 1 || n > 1000) {
        std::fprintf(stderr, "arena_bench: --alloc-sites takes a count from 1 to 1000, not \"%s\"\n",
                     arg + 14);
        return 2;
      }
      allocationSites = static_cast<std::size_t>(n);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (allocationSites) bench::AllocationSites::Prepare();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();

  // Times: CPU milliseconds per frame of this thread, over all blocks. Ratio: the median of the
  // blocks' game / baseline ratios, with the lowest and the highest. Allocations per frame:
  // "game allocs" are every heap allocation but Box2D's own; "box2d" are those its step makes,
  // in the game's world and in the baseline's. Memory: what each world adds to the process's
  // peak resident size while it is built and warmed up.
  std::printf("\n%8s %10s %12s %7s %15s %12s %12s %16s %13s %17s\n", "N", "game ms", "baseline ms", "ratio",
              "ratio spread", "game allocs", "box2d allocs", "baseline box2d", "game MB", "baseline MB");
  for (const auto& [n, row] : table)
    std::printf("%8d %10.3f %12.3f %7.2f %7.2f - %5.2f %12.2f %12.2f %16.2f %13.1f %17.1f\n", n, row.gameMs,
                row.baselineMs, row.ratioMedian, row.ratioLow, row.ratioHigh, row.gameAllocations,
                row.gamePhysicsAllocations, row.baselinePhysicsAllocations, row.gameMB, row.baselineMB);
  auto growth = [&](int a, int b, bool game) {
    const Row &ra = table[a], &rb = table[b];
    double x = game ? ra.gameMs : ra.baselineMs, y = game ? rb.gameMs : rb.baselineMs;
    return x > 0 ? y / x : 0.0;
  };
  if (table.count(2000) && table.count(10000))
    std::printf("\ngrowth 2000 -> 10000: game %.2fx, baseline %.2fx (allowed: baseline x 1.2 = %.2fx)\n",
                growth(2000, 10000, true), growth(2000, 10000, false), growth(2000, 10000, false) * 1.2);
  if (allocationSites) bench::AllocationSites::Print(allocationSites);
  benchmark::Shutdown();
  return 0;
}
