#pragma once
// UiEvent: the listener lists of the widgets (a button's clicks, a slider's value changes).
//
// Two kinds of listener:
// - functions added by code with AddListener. They belong to the widget they were added to:
//   Instantiate does not copy them and content never sees them;
// - calls stored in content, each naming a component and one of its registered actions:
//     "onClick": { "calls": [ { "target": "#Canvas/UI:UIController", "method": "PauseUnpause" } ] }
//   They are copied (and their targets remapped) like every content field. The event's
//   arguments are not passed to them.
// Game components register the actions content may name, once, in their .cpp:
//     static const bool registered = ember::UiActions::Add("PauseUnpause", &UIController::PauseUnpause);

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {

/// A call stored in content: `method` is an action registered for the class of `target`.
struct UiCall {
  Ref<Component> target;
  std::string method;

  template <class V>
  void Reflect(V& v) {
    v("target", target, Required);
    v("method", method, Required);
  }
};

/// The first of `calls` whose target has no action of its name, as a problem of the event
/// `field` ("onClick"): a call that would do nothing but log when the player presses.
std::optional<FieldProblem> CheckCalls(const std::vector<UiCall>& calls, const std::string& field);

/// The named actions that content may call from a UiEvent. Main thread only.
class UiActions {
 public:
  /// Registers `method` of T under `name` (at static initialisation). Always returns true.
  template <class T>
  static bool Add(std::string name, void (T::*method)()) {
    Register(std::move(name), {[](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                               [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    return true;
  }
  /// Whether the class of `target` (or a base of it) has an action `name`.
  static bool Has(const Component& target, const std::string& name);
  /// Runs `call`. A call whose target has been destroyed does nothing; an unknown action is
  /// logged as an error. False when nothing ran.
  static bool Run(const UiCall& call);

 private:
  struct Action {
    bool (*matches)(const Component&);
    std::function<void(Component&)> run;
  };
  static void Register(std::string name, Action action);
  static const Action* Find(const Component& target, const std::string& name);
};

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Content calls, run after the listeners added by code.
  std::vector<UiCall> calls;

  template <class V>
  void Reflect(V& v) {
    v("calls", calls);
  }

  UiEvent() = default;
  /// Copies the content calls only: listeners added by code belong to the original.
  UiEvent(const UiEvent& other) : calls(other.calls) {}
  UiEvent& operator=(const UiEvent& other) {
    calls = other.calls;
    return *this;
  }

  /// Adds `listener` and returns its id. With `owner`, the listener is skipped and dropped once
  /// `owner` has been destroyed (for listeners that capture a component).
  int AddListener(Listener listener, const Object* owner = nullptr) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener), Ref<Object>(owner), owner != nullptr});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  /// Removes every listener added by code; content calls stay.
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  /// Calls the listeners in the order added, then the content calls. Listeners added or removed
  /// by a listener take effect from the next Invoke.
  void Invoke(Args... args) {
    std::erase_if(listeners_, [](const Entry& e) { return e.owned && !e.owner; });
    std::vector<Entry> now = listeners_;
    for (const Entry& e : now)
      if (!e.owned || e.owner) e.listener(args...);
    std::vector<UiCall> stored = calls;
    for (const UiCall& call : stored) UiActions::Run(call);
  }

 private:
  struct Entry {
    int id;
    Listener listener;
    Ref<Object> owner;
    bool owned;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}
