/*
 * Counts allocations by call stack in a static open-addressed hash table and turns the stacks into
 * readable text only when printing. Record hashes the raw return addresses and probes for a
 * matching or free slot, while Print sorts that same table in place, which destroys the probe
 * order, so it belongs after the last recording.
 */
#include "AllocationSites.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {
namespace {

constexpr int kDepth = 32;
constexpr std::size_t kSlots = 4096;

struct Site {
  std::uint64_t hash = 0;
  long count = 0;
  int depth = 0;
  void* frames[kDepth];
};
Site sites[kSlots];
long unrecorded = 0;
// Set while this thread is inside the recorder, so an allocation made by backtrace itself returns
// early from Record instead of recursing.
thread_local bool recording = false;

}

void AllocationSites::Prepare() {
  void* frames[4];
  recording = true;
  backtrace(frames, 4);
  recording = false;
}

void AllocationSites::Record() {
  if (!armed_ || recording) return;
  recording = true;
  // Two frames are the recorder and the allocator's entry point.
  void* raw[kDepth + 2];
  // At most 34 frames come back, so n is 0 to 32 and fits Site::frames; a stack of 20 keeps 18.
  int n = std::max(0, backtrace(raw, kDepth + 2) - 2);
  void** frames = raw + 2;
  std::uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < n; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[i])) * 1099511628211ull;
  bool stored = false;
  for (std::size_t k = 0; k < kSlots && !stored; ++k) {
    // Linear probing wraps at the end: a hash landing on slot 4095 tries slot 0 next.
    Site& s = sites[(hash + k) % kSlots];
    // A zero count marks a free slot. Once filled, it passes the comparison below, which raises
    // its count to 1.
    if (s.count == 0) {
      s.hash = hash;
      s.depth = n;
      std::memcpy(s.frames, frames, sizeof(void*) * static_cast<std::size_t>(n));
    }
    // The full comparison keeps different stacks with equal hashes in separate slots.
    if (s.hash == hash && s.depth == n && std::memcmp(s.frames, frames, sizeof(void*) * n) == 0) {
      ++s.count;
      stored = true;
    }
  }
  if (!stored) ++unrecorded;
  recording = false;
}

void AllocationSites::Print(std::size_t top) {
  armed_ = false;
  // Unused slots have count 0 and sink to the end, so the printing loop can stop at the first one.
  std::sort(std::begin(sites), std::end(sites),
            [](const Site& a, const Site& b) { return a.count > b.count; });
  long total = unrecorded;
  for (const Site& s : sites) total += s.count;
  std::printf("\nallocation sites of the measured game frames: %ld allocations", total);
  if (unrecorded) std::printf(" (%ld not recorded: the table is full)", unrecorded);
  std::printf("\n");
  // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
  char program[4096] = {};
  if (readlink("/proc/self/exe", program, sizeof program - 1) < 0) program[0] = '\0';
  Dl_info self{};
  dladdr(reinterpret_cast<void*>(&AllocationSites::Print), &self);
  for (std::size_t i = 0; i < top && i < kSlots && sites[i].count; ++i) {
    const Site& s = sites[i];
    std::printf("\n%ld allocations at\n", s.count);
    std::fflush(stdout);
    for (int f = 0; f < s.depth; ++f) {
      // A return address points after the call: one byte back is inside it.
      auto at = reinterpret_cast<std::uintptr_t>(s.frames[f]) - 1;
      Dl_info info{};
      if (!dladdr(reinterpret_cast<void*>(at), &info) || !info.dli_fname) {
        std::printf("  %#lx\n", static_cast<unsigned long>(at));
        continue;
      }
      // The main program's name is as it was started, perhaps relative: use its full path.
      const char* file = info.dli_fbase == self.dli_fbase ? program : info.dli_fname;
      char offset[32];
      std::snprintf(offset, sizeof offset, "%#lx",
                    static_cast<unsigned long>(at - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
      std::string command = std::string("addr2line -C -f -i -p -e '") + file + "' " + offset + " 2>/dev/null";
      std::string line;
      if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) line += buffer;
        pclose(pipe);
      }
      if (line.empty()) line = std::string(info.dli_fname) + "+" + offset + "\n";
      std::printf("  %s", line.c_str());
    }
  }
  std::fflush(stdout);
}

}
