#pragma once
// A publish-subscribe bus keyed by whole-number event ids. Any code registers a listener (an
// Act or Fn of Callbacks.h) for an id; any code raises the id later with zero to four
// arguments. A dispatch calls the id's listeners synchronously, in registration order, on the
// caller's thread. One shared bus serves the game: EventDispatcher::GameWorldEventDispatcher.
//
//   EventDispatcher::GameEvent().Regist(2, Act<std::string>(this, &TaskManager::触发哪个方法));
//   EventDispatcher::GameEvent().DispatchEvent<std::string>(2, "基础任务_2");
//
// All listeners of one id have one shape. Registering or removing a listener of another shape
// while the id has listeners throws EventShapeError. A dispatch whose shape differs from the
// stored one, or whose listener throws, stops calling listeners there; the error reaches the
// caller of the one-argument DispatchEvent, and every other dispatch writes two error lines to
// the log (the message, then where it happened) and returns normally (a DispatchEventFn with
// R{}). Main thread only. A listener that registers or removes listeners during a dispatch
// changes the stored set, not the one being called.

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "ui/Callbacks.h"

/// A listener or a dispatch of another shape than the listeners stored under the id.
class EventShapeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class EventDispatcher {
 public:
  /// The game's shared bus; lives for the whole process.
  static EventDispatcher GameWorldEventDispatcher;
  static EventDispatcher& GameEvent() { return GameWorldEventDispatcher; }

  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  /// Removes every id and its listeners.
  void ClearEventListener() { listeners_.clear(); }

  /// Adds `listener` (an absent one is ignored). The same listener added twice is called twice.
  template <class... A>
  void Regist(std::int32_t evt, const Act<A...>& listener) {
    if (!listener.empty()) AddDelegate(evt, listener);
  }
  template <class R, class... A>
  void RegistFn(std::int32_t evt, const Fn<R, A...>& listener) {
    if (!listener.empty()) AddDelegate(evt, listener);
  }
  /// Removes the last occurrence of `listener`. An id never registered is ignored; an id whose
  /// listeners are all gone logs "Key<evt>不存在！" as an error.
  template <class... A>
  void UnRegist(std::int32_t evt, const Act<A...>& listener) {
    if (!listener.empty()) RemoveDelegate(evt, listener);
  }
  template <class R, class... A>
  void UnRegistFn(std::int32_t evt, const Fn<R, A...>& listener) {
    if (!listener.empty()) RemoveDelegate(evt, listener);
  }

  void DispatchEvent(std::int32_t evt) { Logged<Act<>>(evt, "DispatchEvent"); }
  /// The one dispatch whose errors (a listener's, or a shape mismatch) reach the caller.
  template <class T1>
  void DispatchEvent(std::int32_t evt, std::type_identity_t<T1> a1) {
    std::shared_ptr<const Set> used;
    std::size_t at = 0;
    Call<Act<T1>>(evt, used, at, a1);
  }
  template <class T1, class T2>
  void DispatchEvent(std::int32_t evt, std::type_identity_t<T1> a1, std::type_identity_t<T2> a2) {
    Logged<Act<T1, T2>>(evt, "DispatchEvent", a1, a2);
  }
  template <class T1, class T2, class T3>
  void DispatchEvent(std::int32_t evt, std::type_identity_t<T1> a1, std::type_identity_t<T2> a2,
                     std::type_identity_t<T3> a3) {
    Logged<Act<T1, T2, T3>>(evt, "DispatchEvent", a1, a2, a3);
  }
  template <class T1, class T2, class T3, class T4>
  void DispatchEvent(std::int32_t evt, std::type_identity_t<T1> a1, std::type_identity_t<T2> a2,
                     std::type_identity_t<T3> a3, std::type_identity_t<T4> a4) {
    Logged<Act<T1, T2, T3, T4>>(evt, "DispatchEvent", a1, a2, a3, a4);
  }

  /// Calls the listeners and returns the last one's result; T{} when there are none or one fails.
  template <class T>
  T DispatchEventFn(std::int32_t evt) {
    return Logged<Fn<T>>(evt, "DispatchEventFn");
  }
  template <class T, class T1>
  T DispatchEventFn(std::int32_t evt, std::type_identity_t<T1> a1) {
    return Logged<Fn<T, T1>>(evt, "DispatchEventFn", a1);
  }
  template <class T, class T1, class T2>
  T DispatchEventFn(std::int32_t evt, std::type_identity_t<T1> a1, std::type_identity_t<T2> a2) {
    return Logged<Fn<T, T1, T2>>(evt, "DispatchEventFn", a1, a2);
  }
  template <class T, class T1, class T2, class T3>
  T DispatchEventFn(std::int32_t evt, std::type_identity_t<T1> a1, std::type_identity_t<T2> a2,
                    std::type_identity_t<T3> a3) {
    return Logged<Fn<T, T1, T2, T3>>(evt, "DispatchEventFn", a1, a2, a3);
  }
  template <class T, class T1, class T2, class T3, class T4>
  T DispatchEventFn(std::int32_t evt, std::type_identity_t<T1> a1, std::type_identity_t<T2> a2,
                    std::type_identity_t<T3> a3, std::type_identity_t<T4> a4) {
    return Logged<Fn<T, T1, T2, T3, T4>>(evt, "DispatchEventFn", a1, a2, a3, a4);
  }

  /// Listeners stored under `evt` (those of destroyed objects not counted); 0 for an unknown id.
  std::size_t ListenerCount(std::int32_t evt) const;

 private:
  /// The listeners of one id, of one shape. Never changed once stored: a change stores a new
  /// set, so a running dispatch keeps the one it started with.
  struct Set {
    virtual ~Set() = default;
    virtual const std::type_info& shape() const = 0;
    virtual std::string shapeName() const = 0;
    virtual std::size_t size() const = 0;
    virtual std::size_t liveCount() const = 0;
    virtual bool allAlive() const = 0;
    /// The same listeners without those of destroyed objects; null when none is left.
    virtual std::shared_ptr<const Set> live() const = 0;
    /// Where listener `index` is bound, for the log ("Canvas/任务:TaskManager").
    virtual std::string describe(std::size_t index) const = 0;
  };
  template <class D>
  struct TypedSet final : Set {
    D listeners;
    explicit TypedSet(D d) : listeners(std::move(d)) {}
    const std::type_info& shape() const override { return typeid(D); }
    std::string shapeName() const override { return ShapeName<D>(); }
    std::size_t size() const override { return listeners.size(); }
    std::size_t liveCount() const override { return listeners.Live().size(); }
    bool allAlive() const override { return listeners.allAlive(); }
    std::shared_ptr<const Set> live() const override {
      D rest = listeners.Live();
      if (rest.empty()) return nullptr;
      return std::make_shared<TypedSet<D>>(std::move(rest));
    }
    std::string describe(std::size_t index) const override {
      return index < listeners.size() ? Describe(listeners.entries()[index].id) : "";
    }
  };

  template <class D>
  static std::string ShapeName();
  static std::string TypeName(const std::type_info& type);
  static std::string Describe(const callbacks::Identity& id);
  static void LogRemovedTwice(std::int32_t evt);
  [[noreturn]] static void ThrowShape(std::int32_t evt, const std::string& stored, const std::string& asked,
                                      const char* what);
  static void LogFailure(std::int32_t evt, const char* operation, const std::string& where,
                         std::exception_ptr error);

  /// The stored set of `evt` without listeners of destroyed objects, stored back when some
  /// were dropped (null when none is left or the id is unknown).
  std::shared_ptr<const Set> LiveSet(std::int32_t evt);

  template <class D>
  void AddDelegate(std::int32_t evt, const D& listener) {
    auto it = listeners_.find(evt);
    if (it == listeners_.end()) {
      listeners_.emplace(evt, std::make_shared<TypedSet<D>>(listener));
      return;
    }
    std::shared_ptr<const Set> stored = LiveSet(evt);
    if (!stored) {
      it->second = std::make_shared<TypedSet<D>>(listener);
      return;
    }
    const auto* typed = dynamic_cast<const TypedSet<D>*>(stored.get());
    if (!typed) ThrowShape(evt, stored->shapeName(), ShapeName<D>(), "cannot register");
    it->second = std::make_shared<TypedSet<D>>(typed->listeners + listener);
  }

  template <class D>
  void RemoveDelegate(std::int32_t evt, const D& listener) {
    auto it = listeners_.find(evt);
    if (it == listeners_.end()) return;
    std::shared_ptr<const Set> stored = LiveSet(evt);
    if (!stored) {
      LogRemovedTwice(evt);
      return;
    }
    const auto* typed = dynamic_cast<const TypedSet<D>*>(stored.get());
    if (!typed) ThrowShape(evt, stored->shapeName(), ShapeName<D>(), "cannot remove");
    D rest = typed->listeners - listener;
    if (rest.empty())
      it->second = nullptr;
    else
      it->second = std::make_shared<TypedSet<D>>(std::move(rest));
  }

  /// Calls the listeners of `evt` as shape D. `used` and `at` tell which set and which of its
  /// listeners was running when it threw.
  template <class D, class... A>
  typename D::result_type Call(std::int32_t evt, std::shared_ptr<const Set>& used, std::size_t& at,
                               A&... args) {
    using R = typename D::result_type;
    used = LiveSet(evt);
    if (!used) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    const auto* typed = dynamic_cast<const TypedSet<D>*>(used.get());
    if (!typed) ThrowShape(evt, used->shapeName(), ShapeName<D>(), "cannot dispatch");
    const auto& entries = typed->listeners.entries();
    if constexpr (std::is_void_v<R>) {
      for (at = 0; at < entries.size(); ++at)
        if (entries[at].alive()) entries[at].call(args...);
    } else {
      R result{};
      for (at = 0; at < entries.size(); ++at)
        if (entries[at].alive()) result = entries[at].call(args...);
      return result;
    }
  }

  template <class D, class... A>
  typename D::result_type Logged(std::int32_t evt, const char* operation, A&... args) {
    using R = typename D::result_type;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t at = kNone;
    std::shared_ptr<const Set> used;
    try {
      return Call<D>(evt, used, at, args...);
    } catch (...) {
      std::string where;
      if (used && at != kNone) {
        std::string target = used->describe(at);
        where = "in listener " + std::to_string(at + 1) + " of " + std::to_string(used->size()) +
                (target.empty() ? "" : ", bound to " + target);
      }
      LogFailure(evt, operation, where, std::current_exception());
      if constexpr (!std::is_void_v<R>) return R{};
    }
  }

  std::unordered_map<std::int32_t, std::shared_ptr<const Set>> listeners_;
};

inline EventDispatcher EventDispatcher::GameWorldEventDispatcher;

template <class D>
std::string EventDispatcher::ShapeName() {
  auto list = []<class... A>(const char* family, std::type_identity<std::tuple<A...>>) {
    std::string out = family;
    out += "<";
    bool first = true;
    ((out += (first ? "" : ", ") + TypeName(typeid(A)), first = false), ...);
    return out + ">";
  };
  if constexpr (requires { typename D::result_type; } && std::is_void_v<typename D::result_type>) {
    return [&]<class... A>(std::type_identity<Act<A...>>) {
      return list("Act", std::type_identity<std::tuple<A...>>{});
    }(std::type_identity<D>{});
  } else {
    return [&]<class R, class... A>(std::type_identity<Fn<R, A...>>) {
      return list("Fn", std::type_identity<std::tuple<R, A...>>{});
    }(std::type_identity<D>{});
  }
}
