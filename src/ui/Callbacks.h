#pragma once
// The game's callback shapes: Act<A...> returns nothing, Fn<R, A...> returns an R. Each value
// is multicast: an ordered list of bound functions, called in order. Two bound functions are
// the same listener when they bind the same function to the same object, so a listener can be
// removed with a second value made the same way:
//
//   Act<std::string> report(this, &TaskManager::触发哪个方法);
//   Fn<int> last = Fn<int>(&One) + Fn<int>(&Two);   // last() calls both, returns Two's result
//
// A function bound to an engine object (a component) belongs to it: once the object is
// destroyed the function is skipped and dropped, never called. A lambda gets an identity of its
// own when it is wrapped; copies of the wrapper share it.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace callbacks {

/// What makes two bound functions the same listener.
struct Identity {
  ember::Handle owner;           ///< the engine object bound to (generation-checked), if any
  const void* target = nullptr;  ///< any other object bound to
  std::type_index function{typeid(void)};
  std::array<unsigned char, 16> bytes{};  ///< the function pointer, or a lambda's serial number
  bool operator==(const Identity&) const = default;
};

template <class F>
Identity IdentityOf(F function, ember::Handle owner, const void* target) {
  static_assert(sizeof(F) <= 16, "function pointer too large for an identity");
  Identity id;
  id.owner = owner;
  id.target = target;
  id.function = std::type_index(typeid(F));
  std::memcpy(id.bytes.data(), &function, sizeof(F));
  return id;
}

/// A fresh identity for a wrapped lambda.
Identity NewLambdaIdentity(ember::Handle owner);

template <class C>
std::pair<ember::Handle, const void*> Target(const C* target) {
  if constexpr (std::is_base_of_v<ember::Object, C>)
    return {target ? target->handle() : ember::Handle{}, nullptr};
  else
    return {ember::Handle{}, target};
}

template <class R, class... A>
struct Bound {
  Identity id;
  bool owned = false;  ///< bound to an engine object: called only while it lives
  std::function<R(A...)> call;

  bool alive() const { return !owned || ember::HandleTable::Resolve(id.owner) != nullptr; }
};

/// The list shared by Act and Fn. `Derived` is the shape, so that + and - keep it.
template <class Derived, class R, class... A>
class Multicast {
 public:
  using Entry = Bound<R, A...>;

  /// True when it holds no function (an absent listener).
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

  /// This list followed by `other`'s.
  friend Derived operator+(Derived a, const Derived& b) {
    a.entries_.insert(a.entries_.end(), b.entries_.begin(), b.entries_.end());
    return a;
  }
  /// This list without the last occurrence of `b`'s list (as one run); unchanged when absent.
  friend Derived operator-(Derived a, const Derived& b) {
    const auto& sub = b.entries_;
    if (sub.empty() || sub.size() > a.entries_.size()) return a;
    for (std::size_t start = a.entries_.size() - sub.size() + 1; start-- > 0;) {
      bool match = true;
      for (std::size_t k = 0; k < sub.size() && match; ++k) match = a.entries_[start + k].id == sub[k].id;
      if (match) {
        a.entries_.erase(a.entries_.begin() + static_cast<std::ptrdiff_t>(start),
                         a.entries_.begin() + static_cast<std::ptrdiff_t>(start + sub.size()));
        return a;
      }
    }
    return a;
  }
  /// The same functions in the same order.
  friend bool operator==(const Derived& a, const Derived& b) {
    if (a.entries_.size() != b.entries_.size()) return false;
    for (std::size_t i = 0; i < a.entries_.size(); ++i)
      if (!(a.entries_[i].id == b.entries_[i].id)) return false;
    return true;
  }

  /// The list without the functions whose object has been destroyed.
  Derived Live() const {
    Derived out;
    for (const Entry& e : entries_)
      if (e.alive()) out.entries_.push_back(e);
    return out;
  }
  bool allAlive() const {
    for (const Entry& e : entries_)
      if (!e.alive()) return false;
    return true;
  }

 protected:
  Multicast() = default;
  void Add(Identity id, bool owned, std::function<R(A...)> call) {
    entries_.push_back({std::move(id), owned, std::move(call)});
  }

 private:
  std::vector<Entry> entries_;
};

}

/// A callback without a result. Act<> takes no argument; Act<T1> ... Act<T1, T2, T3, T4> take
/// one to four.
template <class... A>
class Act : public callbacks::Multicast<Act<A...>, void, A...> {
 public:
  using result_type = void;

  Act() = default;
  Act(std::nullptr_t) {}
  /// A free or static function.
  Act(void (*function)(A...)) {
    if (function) this->Add(callbacks::IdentityOf(function, {}, nullptr), false, function);
  }
  /// A member function of `target`; bound to an engine object it belongs to that object.
  template <class C, class M>
  requires std::is_base_of_v<M, C> Act(C* target, void (M::*method)(A...)) {
    auto [owner, other] = callbacks::Target<C>(target);
    this->Add(callbacks::IdentityOf(method, owner, other), owner.generation != 0,
              [target, method](A... a) { (target->*method)(a...); });
  }
  /// Any other callable: a listener of its own (copies of this Act share its identity). With
  /// `owner`, it is dropped once that engine object is destroyed (for lambdas that capture it).
  template <class F>
  requires(std::is_invocable_v<F&, A...> && !std::is_convertible_v<F, void (*)(A...)> &&
           !std::is_same_v<std::decay_t<F>, Act>) explicit Act(F function,
                                                               const ember::Object* owner = nullptr) {
    ember::Handle h = owner ? owner->handle() : ember::Handle{};
    this->Add(callbacks::NewLambdaIdentity(h), owner != nullptr,
              std::function<void(A...)>(std::move(function)));
  }

  /// Calls every function in order (skipping those whose object is gone).
  void operator()(A... a) const {
    for (const auto& e : this->entries())
      if (e.alive()) e.call(a...);
  }
};

/// A callback with a result of type R: Fn<R> takes no argument, Fn<R, T1> ... Fn<R, T1, T2,
/// T3, T4> take one to four. Called as a list, it returns the last function's result (R{} when
/// none was called).
template <class R, class... A>
class Fn : public callbacks::Multicast<Fn<R, A...>, R, A...> {
 public:
  using result_type = R;

  Fn() = default;
  Fn(std::nullptr_t) {}
  Fn(R (*function)(A...)) {
    if (function) this->Add(callbacks::IdentityOf(function, {}, nullptr), false, function);
  }
  template <class C, class M>
  requires std::is_base_of_v<M, C> Fn(C* target, R (M::*method)(A...)) {
    auto [owner, other] = callbacks::Target<C>(target);
    this->Add(callbacks::IdentityOf(method, owner, other), owner.generation != 0,
              [target, method](A... a) -> R { return (target->*method)(a...); });
  }
  template <class F>
  requires(std::is_invocable_r_v<R, F&, A...> && !std::is_convertible_v<F, R (*)(A...)> &&
           !std::is_same_v<std::decay_t<F>, Fn>) explicit Fn(F function,
                                                             const ember::Object* owner = nullptr) {
    ember::Handle h = owner ? owner->handle() : ember::Handle{};
    this->Add(callbacks::NewLambdaIdentity(h), owner != nullptr, std::function<R(A...)>(std::move(function)));
  }

  R operator()(A... a) const {
    R result{};
    for (const auto& e : this->entries())
      if (e.alive()) result = e.call(a...);
    return result;
  }
};
