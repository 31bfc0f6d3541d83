/*
 * Hands out blocks from singly linked free lists, one per 16-byte size class, and falls back to
 * the system allocator when a list is empty or the size is not kept.
 */
#include "platform/core/Recycler.h"

#include <new>

namespace ember {

Recycler::~Recycler() {
  for (FreeBlock* head : free_)
    while (head) {
      FreeBlock* next = head->next;
      ::operator delete(head);
      head = next;
    }
}

void* Recycler::Allocate(std::size_t bytes) {
  if (!Keeps(bytes)) return ::operator new(bytes ? bytes : 1);
  std::size_t c = ClassOf(bytes);
  if (FreeBlock* block = free_[c]) {
    free_[c] = block->next;
    --kept_;
    return block;
  }
  // Whole classes, so that any block of the class fits any request of it.
  return ::operator new((c + 1) * kGranule);
}

// `bytes` must match the allocation, because it alone selects the list: 20 bytes is class 1, a
// 32-byte block.
void Recycler::Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!Keeps(bytes)) {
    ::operator delete(block);
    return;
  }
  FreeBlock*& head = free_[ClassOf(bytes)];
  // The link is stored inside the freed block itself.
  head = new (block) FreeBlock{head};
  ++kept_;
}

Recycler& Recycler::Shared() {
#if defined(__SANITIZE_ADDRESS__)
  static auto* shared = new Recycler(false);
#else
  static auto* shared = new Recycler(true);
#endif
  return *shared;
}

}
