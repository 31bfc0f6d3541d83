#pragma once
// One queue of idle copies, whatever template they come from: a take returns the oldest one
// returned, whatever path it names, so one instance serves one template (the game's hit sparks
// of enemy bullets). A take from an empty queue makes a copy of the template at 位置/名称
// through the resource cache, active and not recorded.

#include <string>

#include "platform/core/SceneObject.h"
#include "pool/RingQueue.h"
#include "ui/singletonMono.h"

class 新对象池 : public singletonMono<新对象池> {
 public:
  /// Not used by the operations.
  ember::Ref<ember::SceneObject> prefab;
  /// Copies made by 初始.
  int poolSize = 10;

  /// Makes poolSize inactive copies of the template at 位置/名称 and queues them.
  void 初始(const std::string& 位置, const std::string& 名称);
  /// The oldest returned object, activated; a new active copy of the template when none is idle;
  /// null (with an error in the log) when that is needed and the store has no such template.
  ember::SceneObject* GetObject(const std::string& 位置, const std::string& 名称);
  /// Deactivates `obj` and queues it.
  void ReturnObject(ember::SceneObject& obj);

  std::size_t idleCount() const { return pool_.size(); }
  /// Forgets every idle object (the caller destroys them, or their scene has).
  void Clear() { pool_.clear(); }

 private:
  ember::SceneObject* NewCopy(const std::string& 位置, const std::string& 名称);
  RingQueue<ember::Ref<ember::SceneObject>> pool_;
};
