#pragma once
// Memory for scene objects, components and their small lists, kept by size class and handed
// out again. A destroyed object's block goes on the free list of its size and the next object
// of that size takes it, so a game that makes and destroys things at a steady rate (coins,
// copies of templates) stops calling the system allocator once it has reached its peak.
// Blocks are kept until the recycler goes: what it holds is what the busiest moment needed.
//
// Main thread only, like the handle table.

#include <array>
#include <cstddef>

namespace ember {

class Recycler {
 public:
  /// Blocks above this size are not kept.
  static constexpr std::size_t kLargestKept = 1024;

  /// With `keepBlocks` false every call goes straight to the system allocator.
  explicit Recycler(bool keepBlocks = true) : keep_(keepBlocks) {}
  ~Recycler();
  Recycler(const Recycler&) = delete;
  Recycler& operator=(const Recycler&) = delete;

  void* Allocate(std::size_t bytes);
  void Free(void* block, std::size_t bytes) noexcept;
  /// Blocks lying on the free lists.
  std::size_t keptBlocks() const { return kept_; }

  /// The recycler of scene objects, components and their lists. Never destroyed (objects may
  /// be freed while the program's statics are torn down). Sanitizer builds keep nothing, so
  /// that a use after destruction is still caught.
  static Recycler& Shared();

 private:
  static constexpr std::size_t kGranule = 16;
  struct FreeBlock {
    FreeBlock* next;
  };
  static std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }
  bool Keeps(std::size_t bytes) const { return keep_ && bytes > 0 && bytes <= kLargestKept; }

  bool keep_;
  std::size_t kept_ = 0;
  /// Indexed by size class; a block of class i holds (i + 1) * kGranule bytes.
  std::array<FreeBlock*, kLargestKept / kGranule> free_{};
};

/// A standard allocator over the shared recycler, for the lists inside scene objects.
template <class T>
struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(Recycler::Shared().Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Recycler::Shared().Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const {
    return true;
  }
};

}
