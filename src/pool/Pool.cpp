/*
 * Keeps idle copies of a template in a stack or a queue and hands them out, growing before the
 * last one would go. The constructor and FillPool feed AddObjectToPool, which deactivates and
 * files an object; a hand-back ends there too. Takes run through PeekIdle, which weeds out dead
 * handles, and then PopIdle. `isPooled` and `objectsInUse` must change together on a take or a
 * hand-back, or growth and the double hand-back check go wrong.
 */
#include "pool/Pool.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace ember;

namespace {
// A destroyed object leaves a null handle, but one whose destruction was only requested still
// resolves, so both are tested.
bool Gone(const Ref<PoolObject>& entry) {
  return !entry || entry->object().destroyRequested();
}
}

Pool::Pool(std::string name, const SceneObject* poolObjectPrefab, SceneObject* rootPoolObj, int initialCount,
           PoolInflationType type, bool useStack)
    : inflationType(type), poolName(std::move(name)), useStack_(useStack) {
  if (!poolObjectPrefab) return;
  template_ = poolObjectPrefab;

  SceneObject& root =
      SceneObject::Create(poolName + "Pool", rootPoolObj ? &rootPoolObj->transform() : nullptr);
  rootObj = root;

  SceneObject& first = Instantiate(*poolObjectPrefab, &root.transform());
  PoolObject* po = first.GetComponent<PoolObject>();
  if (!po) po = &first.AddComponent<PoolObject>();
  po->poolName = poolName;
  AddObjectToPool(*po);

  // With `first` already filed, an initialCount of 5 gives 6 idle objects: five takes pass before
  // the sixth has to grow the pool.
  FillPool(std::max(initialCount, 1));
}

int Pool::idleCount() const {
  return static_cast<int>(useStack_ ? availableObjStack.size() : availableObjQueue.size());
}

void Pool::AddObjectToPool(PoolObject& po) {
  // Marked first: a hand-back made from the object's own OnDisable then finds it idle.
  po.isPooled = true;
  SceneObject& object = po.object();
  object.SetActive(false);
  if (object.name != poolName) object.name = poolName;
  if (useStack_)
    availableObjStack.emplace_back(po);
  else
    availableObjQueue.push_back(po);
  if (SceneObject* root = rootObj.get(); root && object.parent() != root)
    object.transform().SetParent(&root->transform(), false);
}

void Pool::FillPool(int count) {
  SceneObject* root = rootObj.get();
  if (!root) return;
  for (int i = 0; i < count; ++i) {
    // Copies come from an idle object (inactive, so the copy runs nothing until taken).
    PoolObject* source = PeekIdle();
    PoolObject* copy = nullptr;
    if (source) {
      // The copy brings poolName along from its source, so only the template branch has to set it.
      copy = &Instantiate(*source, &root->transform());
    } else if (SceneObject* prefab = template_.get()) {
      SceneObject& made = Instantiate(*prefab, &root->transform());
      copy = made.GetComponent<PoolObject>();
      if (!copy) copy = &made.AddComponent<PoolObject>();
      copy->poolName = poolName;
    } else {
      return;
    }
    AddObjectToPool(*copy);
  }
}

PoolObject* Pool::PeekIdle() {
  if (useStack_) {
    while (!availableObjStack.empty() && Gone(availableObjStack.back())) availableObjStack.pop_back();
    return availableObjStack.empty() ? nullptr : availableObjStack.back().get();
  }
  while (!availableObjQueue.empty() && Gone(availableObjQueue.front())) availableObjQueue.pop_front();
  return availableObjQueue.empty() ? nullptr : availableObjQueue.front().get();
}

PoolObject* Pool::PopIdle() {
  PoolObject* po = PeekIdle();
  if (!po) return nullptr;
  if (useStack_)
    availableObjStack.pop_back();
  else
    availableObjQueue.pop_front();
  return po;
}

SceneObject* Pool::NextAvailableObject(bool autoActive) {
  // Dead handles at the taking end go first, or idleCount would count them as available.
  PeekIdle();
  int available = idleCount();
  if (available < 2) {
    int add = 0;
    switch (inflationType) {
      case PoolInflationType::INCREASE:
        add = 1;
        break;
      case PoolInflationType::DOUBLE:
        // With 1 idle and 7 handed out, stack order adds 1 and queue order adds 8.
        add = useStack_ ? available : available + std::max(objectsInUse, 0);
        break;
      default:
        return nullptr;
    }
    // A pool emptied by others (its idle objects destroyed) refills to two from the template.
    FillPool(std::max(add, 2 - available));
  }
  PoolObject* po = PopIdle();
  if (!po) return nullptr;
  ++objectsInUse;
  po->isPooled = false;
  SceneObject& object = po->object();
  // Last: OnEnable may call back into the registry.
  if (autoActive) object.SetActive(true);
  return &object;
}

void Pool::ReturnObjectToPool(PoolObject& po) {
  if (po.poolName != poolName) {
    Log::Error("试图将对象添加到不正确的对象池中 " + po.poolName + " " + poolName);
    return;
  }
  // A second hand-back of an idle object changes nothing; an object on its way out would
  // leave a dead entry behind.
  if (po.isPooled || po.object().destroyRequested()) return;
  // Counted before filing, since SetActive(false) may run an OnDisable that takes from this pool
  // and sizes its growth by objectsInUse.
  --objectsInUse;
  AddObjectToPool(po);
}
