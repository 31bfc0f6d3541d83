#include "platform/core/Ref.h"

namespace ember {

Handle HandleTable::Register(Object* object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = object;
  ++live_;
  return {index, slots_[index].generation};
}

void HandleTable::Release(Handle handle) {
  if (handle.generation == 0 || handle.index >= slots_.size()) return;
  HandleSlot& slot = slots_[handle.index];
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  // Generation 0 means null, so skip it when the counter wraps.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(handle.index);
  --live_;
}

}
