// One libFuzzer target; FUZZ_ENTRY names its entry point (Entries.h).

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Entry entry = fuzz::Find(FUZZ_ENTRY);
  try {
    entry(data, size);
  } catch (const std::exception& e) {
    // An exception that leaves an entry point is a fault: the game would end on it.
    std::fprintf(stderr, "fuzz: %s: escaping exception: %s\n", FUZZ_ENTRY, e.what());
    std::abort();
  }
  return 0;
}
