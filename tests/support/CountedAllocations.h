#pragma once
// Counts the allocations each thread makes through operator new in the test program that includes it, for
// tests that a steady state allocates nothing. It replaces the global operators, so include it
// in exactly one source file of a test program.
//
//   long before = ember::test::allocations;  ...  EXPECT_EQ(ember::test::allocations - before, 0);

#include <cstdlib>
#include <new>

namespace ember::test {
// This thread's: the workers (music rendering, resource loads) allocate as they please, while
// a steady frame on the main thread must not.
inline thread_local long allocations = 0;

inline void* CountedAllocation(std::size_t size) {
  ++allocations;
  return std::malloc(size ? size : 1);
}
}

// Not inlined, so that the compiler pairs new and delete with each other, not with malloc and
// free; the no-throw forms too (std::stable_sort takes its buffer through them).
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* p = ember::test::CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  if (void* p = ember::test::CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ember::test::CountedAllocation(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
