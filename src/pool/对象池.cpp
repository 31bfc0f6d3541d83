/*
 * Pools scene objects in first-in-first-out queues keyed by name. Storing files an object under
 * its name without "(Clone)"; taking looks up 名称 and, when no live object is idle, loads 位置/名称,
 * either directly or asynchronously with a callback. Copies are named 名称 so that they come back to
 * the queue they are sought in. 位置 is no part of the key, so equal names from two places share a
 * queue.
 */
#include "pool/对象池.h"

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "ui/resourceController.h"

using namespace ember;

EMBER_COMPONENT(对象池);

namespace {
constexpr std::string_view kClone = "(Clone)";
constexpr const char* kRootName = "对象池列表";

SceneObject* CopyOf(const std::string& 位置, const std::string& 名称) {
  std::string path = 位置 + "/" + 名称;
  SceneObject* found = resourceController::instance().LoadResourcesCache<SceneObject>(path);
  if (!found) {
    Log::Error("对象池: no template at " + path);
    return nullptr;
  }
  SceneObject& copy = Instantiate(*found);
  copy.name = 名称;  // as the take with callback names its copies: the key it is filed under
  return &copy;
}
}

// Stores 60 idle copies, but stops at the first failed load, so a missing template is logged once.
void 对象池::初始(const std::string& 位置, const std::string& 名称) {
  for (int i = 0; i < 60; ++i)
    if (SceneObject* copy = CopyOf(位置, 名称))
      存入对象(*copy);
    else
      return;
}

void 对象池::存入对象(SceneObject& object) {
  std::lock_guard lock(lockObject_);
  key_ = object.name;
  // Every occurrence goes: "Bat(Clone)(Clone)" is filed under "Bat".
  for (auto at = key_.find(kClone); at != std::string::npos; at = key_.find(kClone)) key_.erase(at, kClone.size());
  auto it = pools.find(key_);
  if (it == pools.end()) it = pools.emplace(key_, Queue{}).first;
  it->second.push_back(Ref<SceneObject>(&object));
  object.SetActive(false);
}

SceneObject* 对象池::NextIdle(Queue& queue) {
  while (!queue.empty())
    if (SceneObject* idle = queue.pop_front().get()) return idle;
  return nullptr;
}

SceneObject& 对象池::Holder(const std::string& 名称) {
  if (!pool_) pool_ = &SceneObject::Create(kRootName);
  std::string name = 名称 + "*Pool";
  for (int i = 0; i < pool_->transform().childCount(); ++i) {
    SceneObject& child = pool_->transform().GetChild(i).object();
    // An inactive holder is passed over, since a copy placed under it would not be active in the
    // hierarchy.
    if (child.name == name && child.activeSelf()) return child;
  }
  return SceneObject::Create(std::move(name), &pool_->transform());
}

SceneObject* 对象池::取出对象(const std::string& 位置, const std::string& 名称) {
  hasTrue = true;
  auto it = pools.find(名称);
  SceneObject* taken = it != pools.end() ? NextIdle(it->second) : nullptr;
  if (!taken) {
    SceneObject* copy = CopyOf(位置, 名称);
    if (!copy) return nullptr;
    copy->transform().SetParent(&Holder(名称).transform());
    taken = copy;
  }
  taken->SetActive(true);
  return taken;
}

void 对象池::取出对象(const std::string& 位置, const std::string& 名称, std::function<void(SceneObject*)> 事件) {
  std::lock_guard lock(lockObject_);
  Queue& queue = pools[名称];
  if (SceneObject* idle = NextIdle(queue)) {
    idle->SetActive(true);
    事件(idle);
    return;
  }
  // A weak handle, since the pool may be destroyed while the load runs; the callback then gets
  // null.
  Ref<对象池> self(this);
  resourceController::instance().LoadAsync<SceneObject>(
      位置 + "/" + 名称, [self, 名称, 事件 = std::move(事件)](SceneObject* copy) {
        对象池* pool = self.get();
        if (copy && pool) {
          std::lock_guard held(pool->lockObject_);
          copy->transform().SetParent(&pool->Holder(名称).transform());
          copy->name = 名称;
        }
        事件(pool ? copy : nullptr);
      });
}

void 对象池::清空对象池() {
  if (SceneObject* root = pool_.get()) Destroy(*root);
  // Destroy takes effect later, so the handle is reset here to make the next Holder call create a
  // new root.
  pool_ = nullptr;
  pools.clear();
}
