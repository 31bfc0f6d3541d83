#pragma once
// A pool of copies of templates loaded by resource path (位置 + "/" + 名称), keyed by object
// name. Idle copies wait in a queue per name; copies made by a take are kept under the holder
// "名称*Pool" beneath the root "对象池列表" of the active scene. The pool itself survives scene
// loads, its root does not: 清空对象池() drops both when a run starts, ends or revives.
//
//   SceneObject* bullet = 对象池::instance().取出对象("bullet", "通用子弹");
//   ...
//   对象池::instance().存入对象(*bullet);  // back, inactive, filed under "通用子弹"
//
// A take from an empty queue makes a new copy. Names are the key: a template taken by path has
// its root object named as its file (checked when content loads), so its copies come back to
// the queue they were taken from.

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/core/SceneObject.h"
#include "pool/RingQueue.h"
#include "ui/singletonMono.h"

class 对象池 : public singletonMono<对象池> {
 public:
  using Queue = RingQueue<ember::Ref<ember::SceneObject>>;

  /// Idle copies per name. A destroyed copy (its scene gone) is skipped by the take.
  std::unordered_map<std::string, Queue> pools;
  /// Set by every synchronous take; read by nothing.
  bool hasTrue = true;
  /// Not used.
  int 对象数量 = 0;

  /// Makes 60 copies of the template at 位置/名称 and deposits them.
  void 初始(const std::string& 位置, const std::string& 名称);
  /// Files `object` under its name less every "(Clone)" and deactivates it.
  void 存入对象(ember::SceneObject& object);
  /// The oldest idle copy of 名称, activated; when there is none, a new copy of the template at
  /// 位置/名称 made under the holder "名称*Pool". Null (with an error in the log) when the
  /// store has no such template.
  ember::SceneObject* 取出对象(const std::string& 位置, const std::string& 名称);
  /// The oldest idle copy of 名称, activated and handed to 事件 at once; when there is none, a
  /// copy loaded asynchronously is put under its holder, named 名称 and handed to 事件 in a
  /// later frame (not queued). 事件 gets null when the store has no such template.
  void 取出对象(const std::string& 位置, const std::string& 名称, std::function<void(ember::SceneObject*)> 事件);
  /// Destroys the root (with every holder and the copies under them) and forgets every queue.
  void 清空对象池();

  /// The root "对象池列表", or null before the first take made it (or after a clear).
  ember::SceneObject* root() const { return pool_.get(); }

 private:
  /// The idle copy at the head of `queue`, skipping destroyed ones; null when none is left.
  static ember::SceneObject* NextIdle(Queue& queue);
  /// The holder "名称*Pool" under the root, both made when missing.
  ember::SceneObject& Holder(const std::string& 名称);

  ember::Ref<ember::SceneObject> pool_;
  std::recursive_mutex lockObject_;
  std::string key_;  // reused by 存入对象
};
