#pragma once
// Generation-checked handles. Every scene object and component registers in one table; a Ref
// names a slot and the generation it expects. When the thing is destroyed its slot's generation
// moves on, so old Refs compare equal to null. Dereferencing an empty or stale Ref with -> or *
// stops the program with a message naming the type and the caller; get() is the checked way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Recycler.h"

namespace ember {

class Object;

/// A slot index and the generation it was issued with; generation 0 is the null handle.
struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
  std::uint64_t Key() const { return (std::uint64_t(generation) << 32) | index; }
};

struct HandleSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

/// The table behind every Ref. Main thread only.
class HandleTable {
 public:
  static Handle Register(Object* object);
  static void Release(Handle handle);
  /// The live object of `handle`, or null. One indexed load and a compare.
  static Object* Resolve(Handle handle) {
    if (handle.generation == 0 || handle.index >= slots_.size()) return nullptr;
    const HandleSlot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  /// Number of live handles (objects plus components).
  static std::size_t LiveCount() { return live_; }

 private:
  static inline std::vector<HandleSlot> slots_ = std::vector<HandleSlot>(1);  // slot 0 is never issued
  static inline std::vector<std::uint32_t> free_;
  static inline std::size_t live_ = 0;
};

/// Base of everything a Ref can point at. Not copyable: a copy is a new thing with a new handle.
class Object {
 public:
  Object() : handle_(HandleTable::Register(this)) {}
  virtual ~Object() { HandleTable::Release(handle_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }

  // Scene objects and components come and go all the time: their memory is recycled.
  static void* operator new(std::size_t bytes) { return Recycler::Shared().Allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept {
    Recycler::Shared().Free(block, bytes);
  }

 private:
  Handle handle_;
};

/// Writes "dereferenced an empty (or stale) Ref<type>", the caller's place and the stack to
/// stderr, and aborts. Kept out of line so that the check in -> and * stays a compare and a branch.
[[noreturn]] void FailDereference(Handle handle, const std::type_info& type);

/// A weak reference to an Object of type T (or derived). Never owns; cheap to copy.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* object) : handle_(object ? object->handle() : Handle{}) {}
  Ref(const T& object) : handle_(object.handle()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : handle_(other.handle()) {}

  /// The object, or null once it has been destroyed.
  T* get() const { return static_cast<T*>(HandleTable::Resolve(handle_)); }
  /// The object; an empty or stale Ref stops the program (see FailDereference).
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }

  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const Object*>(get()) == static_cast<const Object*>(other.get());
  }
  bool operator==(const T* other) const { return get() == other; }

  /// The same object viewed as U when it is one, else null.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  Handle handle() const { return handle_; }
  /// For the content loader and Instantiate's remapping only.
  Handle& mutableHandle() { return handle_; }

 private:
  T* Checked() const {
    T* object = get();
    if (!object) [[unlikely]]
      FailDereference(handle_, typeid(T));
    return object;
  }

  Handle handle_;
};

}

template <class T>
struct std::hash<ember::Ref<T>> {
  std::size_t operator()(const ember::Ref<T>& ref) const {
    return std::hash<std::uint64_t>()(ref.handle().Key());
  }
};
