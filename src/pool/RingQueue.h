#pragma once
// First-in-first-out queue on one power-of-two ring of slots. Unlike std::deque it keeps its
// storage while items cycle through, so a steady push/pop rhythm never allocates.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class RingQueue {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  /// The oldest item. Not allowed on an empty queue.
  T& front() { return slots_[head_]; }
  const T& front() const { return slots_[head_]; }

  /// Amortised O(1); allocates only when the ring is full (it doubles).
  void push_back(T item) {
    if (size_ == slots_.size()) Grow();
    slots_[(head_ + size_) & (slots_.size() - 1)] = std::move(item);
    ++size_;
  }
  /// Removes and returns the oldest item. Not allowed on an empty queue.
  T pop_front() {
    T item = std::exchange(slots_[head_], T{});
    head_ = (head_ + 1) & (slots_.size() - 1);
    --size_;
    return item;
  }
  /// Empties the queue and keeps the storage.
  void clear() {
    while (size_ > 0) pop_front();
    head_ = 0;
  }

  /// Item `i` counted from the oldest.
  const T& operator[](std::size_t i) const { return slots_[(head_ + i) & (slots_.size() - 1)]; }

 private:
  void Grow() {
    std::vector<T> bigger(std::max<std::size_t>(8, slots_.size() * 2));
    for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move(slots_[(head_ + i) & (slots_.size() - 1)]);
    slots_.swap(bigger);
    head_ = 0;
  }

  std::vector<T> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};
