#pragma once
// Where the game's allocations come from: an opt-in recorder for arena_bench
// (--alloc-sites[=N]). While it is armed, each allocation the bench's hook passes to it records
// its call stack in a fixed table (nothing is allocated while recording); at the end the N
// stacks seen most often are printed, resolved to functions and lines by addr2line.

#include <cstddef>

namespace bench {

class AllocationSites {
 public:
  /// Prepares the unwinder (its first use loads a library and allocates). Call once, early.
  static void Prepare();
  /// Records only between Arm() and Disarm(); Record() is cheap when not armed.
  static void Arm() { armed_ = true; }
  static void Disarm() { armed_ = false; }
  static bool armed() { return armed_; }
  /// The calling allocation's stack. Not reentrant calls (an allocation made while recording)
  /// are ignored; a full table counts the stack as "unrecorded".
  static void Record();
  /// Prints the `top` most frequent stacks to standard output.
  static void Print(std::size_t top);

 private:
  static inline bool armed_ = false;
};

}
