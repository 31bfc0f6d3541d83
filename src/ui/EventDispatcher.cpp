/*
 * Holds the parts of the event bus that do not depend on a listener's shape: identities for
 * wrapped lambdas, readable names and places for error text, and the pruning of dead listeners.
 * The header's templates reach stored listeners through LiveSet and turn to the naming and logging
 * functions when something fails.
 */
#include "ui/EventDispatcher.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

using namespace ember;

namespace callbacks {

Identity NewLambdaIdentity(Handle owner) {
  static std::atomic<unsigned long long> serial{0};
  Identity id;
  id.owner = owner;
  // Wrapped lambdas share this type tag, which no function pointer has, so for one owner the
  // serial alone tells them apart: wrapping the same lambda twice gives 1 and 2, two different
  // listeners.
  id.function = std::type_index(typeid(NewLambdaIdentity));
  unsigned long long n = ++serial;
  std::memcpy(id.bytes.data(), &n, sizeof n);
  return id;
}

}

std::string EventDispatcher::TypeName(const std::type_info& type) {
  if (type == typeid(std::string)) return "std::string";
  int status = 0;
  // __cxa_demangle returns a malloc buffer, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(type.name());
}

std::string EventDispatcher::Describe(const callbacks::Identity& id) {
  Object* owner = HandleTable::Resolve(id.owner);
  if (!owner) return "";
  if (auto* component = dynamic_cast<Component*>(owner)) {
    const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*component)));
    return component->object().Path() + ":" + (type ? type->name : TypeName(typeid(*component)));
  }
  if (auto* object = dynamic_cast<SceneObject*>(owner)) return object->Path();
  return "";
}

void EventDispatcher::LogRemovedTwice(std::int32_t evt) {
  Log::Error("Key" + std::to_string(evt) + "不存在！");
}

void EventDispatcher::ThrowShape(std::int32_t evt, const std::string& stored, const std::string& asked,
                                 const char* what) {
  throw EventShapeError("event " + std::to_string(evt) + " " + what + " " + asked + ": its listeners are " +
                        stored);
}

void EventDispatcher::LogFailure(std::int32_t evt, const char* operation, const std::string& where,
                                 std::exception_ptr error) {
  std::string message;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "a listener threw something that is not an exception";
  }
  // Two lines, as a caught error and its trace: what went wrong, then where.
  Log::Error(message);
  Log::Error("  at EventDispatcher." + std::string(operation) + "(" + std::to_string(evt) + ")" +
             (where.empty() ? "" : " " + where));
}

// With three listeners and one destroyed, the id gets a new set of two, while a dispatch already
// running keeps its set of three. When none is left the id stays with a null set, which
// RemoveDelegate tells apart from an unknown id.
std::shared_ptr<const EventDispatcher::Set> EventDispatcher::LiveSet(std::int32_t evt) {
  auto it = listeners_.find(evt);
  if (it == listeners_.end() || !it->second) return nullptr;
  // A listener whose object is gone is dropped here, before anything could call it.
  if (!it->second->allAlive()) it->second = it->second->live();
  return it->second;
}

std::size_t EventDispatcher::ListenerCount(std::int32_t evt) const {
  auto it = listeners_.find(evt);
  // Being const, this counts past dead listeners without dropping them.
  return it == listeners_.end() || !it->second ? 0 : it->second->liveCount();
}
