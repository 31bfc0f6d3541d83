/*
 * Takes draw on one first-in, first-out queue of idle copies, and a template is instantiated only
 * when that queue has nothing live left.
 */
#include "pool/新对象池.h"

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "ui/resourceController.h"

using namespace ember;

EMBER_COMPONENT(新对象池);

SceneObject* 新对象池::NewCopy(const std::string& 位置, const std::string& 名称) {
  std::string path = 位置 + "/" + 名称;
  SceneObject* found = resourceController::instance().LoadResourcesCache<SceneObject>(path);
  if (!found) {
    Log::Error("新对象池: no template at " + path);
    return nullptr;
  }
  return &Instantiate(*found);
}

void 新对象池::初始(const std::string& 位置, const std::string& 名称) {
  for (int i = 0; i < poolSize; ++i) {
    SceneObject* copy = NewCopy(位置, 名称);
    // Stopping here logs a missing template once instead of poolSize times.
    if (!copy) return;
    copy->SetActive(false);
    pool_.push_back(Ref<SceneObject>(copy));
  }
}

SceneObject* 新对象池::GetObject(const std::string& 位置, const std::string& 名称) {
  // Entries whose object has been destroyed read as null and are discarded, so the loop ends with
  // a live copy or an empty queue.
  while (!pool_.empty())
    if (SceneObject* idle = pool_.pop_front().get()) {
      idle->SetActive(true);
      return idle;
    }
  SceneObject* copy = NewCopy(位置, 名称);
  if (copy) copy->SetActive(true);
  return copy;
}

void 新对象池::ReturnObject(SceneObject& obj) {
  obj.SetActive(false);
  pool_.push_back(Ref<SceneObject>(&obj));
}
