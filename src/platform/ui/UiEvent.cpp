/*
 * Keeps a shared table of named actions and resolves stored UI calls against it. Registration
 * fills the table; checking, querying and running then share one lookup by name and by the
 * target's class, so they agree on whether a target has an action.
 */
#include "platform/ui/UiEvent.h"

#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace ember {
namespace {

// Function-local: actions register from static initialisers in any order.
template <class Action>
std::unordered_multimap<std::string, Action>& Table() {
  static std::unordered_multimap<std::string, Action> table;
  return table;
}

}

void UiActions::Register(std::string name, Action action) {
  Table<Action>().emplace(std::move(name), std::move(action));
}

// Several classes may register the same name, so the entries under it are tried until one's
// `matches` accepts the target. The first match wins, with no preference for a more derived class.
// The pointer survives later registrations, as the map never moves its nodes.
const UiActions::Action* UiActions::Find(const Component& target, const std::string& name) {
  auto [begin, end] = Table<Action>().equal_range(name);
  for (auto it = begin; it != end; ++it)
    if (it->second.matches(target)) return &it->second;
  return nullptr;
}

bool UiActions::Has(const Component& target, const std::string& name) {
  return Find(target, name) != nullptr;
}

namespace {
// "Counter has no action \"Quit\"": what a call of an action its target lacks does wrong.
std::string NoAction(const Component& target, const std::string& method) {
  const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(target)));
  return (type ? type->name : std::string("the component")) + " has no action \"" + method + "\"";
}
}

std::optional<FieldProblem> CheckCalls(const std::vector<UiCall>& calls, const std::string& field) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Component* target = calls[i].target.get();
    // An empty target is passed over, as Run ignores it too.
    if (!target || UiActions::Has(*target, calls[i].method)) continue;
    // For `field` "onClick" and a problem in the second call, the path is
    // "onClick/calls/1/method".
    return FieldProblem{field + "/calls/" + std::to_string(i) + "/method",
                        NoAction(*target, calls[i].method) + " (its actions are registered by the game's code)"};
  }
  return std::nullopt;
}

bool UiActions::Run(const UiCall& call) {
  Component* target = call.target.get();
  if (!target) return false;
  if (const Action* action = Find(*target, call.method)) {
    action->run(*target);
    return true;
  }
  Log::Error("UI call on " + target->object().Path() + ": " + NoAction(*target, call.method));
  return false;
}

}
