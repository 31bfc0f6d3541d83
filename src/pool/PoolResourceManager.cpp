/*
 * Maps names to pools and routes takes and hand-backs to them. A take finds or makes the pool and
 * asks it for an object; a hand-back finds the pool through the object's PoolObject. Making,
 * activating or deactivating objects can run game code that re-enters the registry and drops the
 * very pool in use, so those operations hold a BusyScope: Drop then parks the pool in `retired_`
 * until the outermost scope ends. The bulk operations build on RecallPool and Drop.
 */
#include "pool/PoolResourceManager.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace ember;

EMBER_COMPONENT(PoolResourceManager);

namespace {
void CollectDescendants(SceneObject& object, std::vector<Ref<SceneObject>>& out) {
  for (const auto& child : object.children()) {
    out.emplace_back(*child);
    CollectDescendants(*child, out);
  }
}
}

// `instance` is a weak handle: it reads null once the holder is gone, for instance after a scene
// unload, and a new registry is made.
PoolResourceManager& PoolResourceManager::Instance() {
  if (PoolResourceManager* existing = instance.get()) return *existing;
  SceneObject& holder = SceneObject::Create("ResourceManager");
  holder.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  PoolResourceManager& made = holder.AddComponent<PoolResourceManager>();
  instance = made;
  return made;
}

// `lastFound_` stays valid when the map rehashes, because pools are held by unique_ptr and their
// addresses do not change. A miss leaves it as it was.
Pool* PoolResourceManager::FindPool(std::string_view name) {
  if (lastFound_ && lastFound_->poolName == name) return lastFound_;
  auto it = poolDict.find(name);
  if (it == poolDict.end()) return nullptr;
  lastFound_ = it->second.get();
  return lastFound_;
}

bool PoolResourceManager::HasPool(const SceneObject* cell) {
  return cell && FindPool(cell->name);
}

bool PoolResourceManager::HasPoolName(std::string_view name) {
  return FindPool(name) != nullptr;
}

void PoolResourceManager::Register(std::unique_ptr<Pool> pool) {
  std::string name = pool->poolName;
  // try_emplace leaves `pool` untouched when the name is taken, so its root can still be reached
  // below.
  auto [it, inserted] = poolDict.try_emplace(std::move(name), std::move(pool));
  // The template's own Awake or OnEnable made the same pool meanwhile: keep that one.
  if (!inserted)
    if (SceneObject* root = pool->rootObj.get()) Destroy(*root);
}

PoolResourceManager::PoolMap::iterator PoolResourceManager::Drop(PoolMap::iterator it) {
  Pool& pool = *it->second;
  // The root takes every object of the pool with it, handed out or idle.
  if (SceneObject* root = pool.rootObj.get()) Destroy(*root);
  pool.availableObjStack.clear();
  pool.availableObjQueue.clear();
  // FindPool reads through this pointer first, so it must not outlive the pool.
  if (lastFound_ == &pool) lastFound_ = nullptr;
  // Moved out before the erase, which then destroys just an empty pointer while callers up the
  // stack still use the pool.
  if (busy_ > 0) retired_.push_back(std::move(it->second));
  return poolDict.erase(it);
}

void PoolResourceManager::InitPool(std::string_view poolName, int size, PoolInflationType type,
                                   bool useStack) {
  if (FindPool(poolName)) return;
  Content* content = Content::Current();
  SceneObject* cell = content ? content->LoadTemplate(poolName) : nullptr;
  if (!cell) {
    Log::Error("[ResourceManager] Invalide prefab name for pooling :" + std::string(poolName));
    return;
  }
  BusyScope busy(*this);
  // The path itself becomes the pool's name, so a template named "Bat" at "Enemies/Bat" gets a
  // separate pool from the one made by passing the template.
  Register(std::make_unique<Pool>(std::string(poolName), cell, &object(), size, type, useStack));
}

void PoolResourceManager::InitPool(const SceneObject* cell, int size, PoolInflationType type, bool useStack) {
  if (!cell || FindPool(cell->name)) return;
  BusyScope busy(*this);
  Register(std::make_unique<Pool>(cell->name, cell, &object(), size, type, useStack));
}

SceneObject* PoolResourceManager::GetObjectFromPool(std::string_view poolName, bool autoActive,
                                                    int autoCreate, bool useStack) {
  BusyScope busy(*this);
  Pool* pool = FindPool(poolName);
  if (!pool && autoCreate > 0) {
    InitPool(poolName, autoCreate, PoolInflationType::INCREASE, useStack);
    // Looked up again because InitPool returns nothing and may have failed. With `autoCreate` 1
    // the new pool holds 2 idle objects, and this take leaves 1.
    pool = FindPool(poolName);
  }
  return pool ? pool->NextAvailableObject(autoActive) : nullptr;
}

SceneObject* PoolResourceManager::GetObjectFromPool(const SceneObject* poolName, bool autoActive,
                                                    int autoCreate, bool useStack) {
  if (!poolName) return nullptr;
  BusyScope busy(*this);
  Pool* pool = FindPool(poolName->name);
  if (!pool && autoCreate > 0) {
    InitPool(poolName, autoCreate, PoolInflationType::INCREASE, useStack);
    pool = FindPool(poolName->name);
  }
  return pool ? pool->NextAvailableObject(autoActive) : nullptr;
}

void PoolResourceManager::ReturnObjectToPool(SceneObject* go, bool /*useStack*/) {
  if (!go) return;
  PoolObject* po = go->GetComponent<PoolObject>();
  if (!po) return;
  Pool* pool = FindPool(po->poolName);
  if (!pool) return;
  // An OnDisable run by the hand-back may drop this pool, which still has to file the object
  // afterwards.
  BusyScope busy(*this);
  pool->ReturnObjectToPool(*po);
}

void PoolResourceManager::ReturnTransformToPool(Transform* t, bool useStack) {
  if (t) ReturnObjectToPool(&t->object(), useStack);
}

void PoolResourceManager::RecallPool(Pool& pool) {
  SceneObject* root = pool.rootObj.get();
  if (!root) return;
  // A snapshot: each hand-back may re-parent objects and run OnDisable.
  std::vector<Ref<SceneObject>> descendants;
  CollectDescendants(*root, descendants);
  for (const Ref<SceneObject>& ref : descendants) {
    SceneObject* object = ref.get();
    if (!object || !object->activeInHierarchy()) continue;
    // The hand-back goes through the registry, so a descendant from another pool returns to its
    // own, and once a pool is dropped midway its lookup fails and nothing more is filed.
    PoolObject* po = object->GetComponent<PoolObject>();
    if (po && !po->isPooled) ReturnObjectToPool(object, true);
  }
}

void PoolResourceManager::ReturnObjectsToPoolByPoolName(std::string_view poolName) {
  BusyScope busy(*this);
  if (Pool* pool = FindPool(poolName)) RecallPool(*pool);
}

void PoolResourceManager::ReturnAllObjectsToPool() {
  BusyScope busy(*this);
  // Over a snapshot of the pools: a recalled object's OnDisable may drop or make pools.
  std::vector<std::string> names;
  names.reserve(poolDict.size());
  for (const auto& [name, pool] : poolDict) names.push_back(name);
  // Each name is looked up afresh, so a pool dropped meanwhile is simply not found.
  for (const std::string& name : names)
    if (Pool* pool = FindPool(name)) RecallPool(*pool);
}

void PoolResourceManager::DestroyObjectsAndClearPoolByPoolName(std::string_view poolName) {
  if (auto it = poolDict.find(poolName); it != poolDict.end()) Drop(it);
}

void PoolResourceManager::DestroyAllObjectsAndClearPool() {
  for (auto it = poolDict.begin(); it != poolDict.end();) it = Drop(it);
}

void PoolResourceManager::DestroyEmptyPools() {
  for (auto it = poolDict.begin(); it != poolDict.end();) {
    // A handed-out object active in the hierarchy has an active ancestor chain up to the root,
    // so the root's children are enough to look at.
    bool inUse = false;
    // A missing root leaves `inUse` false, so that pool is dropped. So is a pool whose handed-out
    // objects are all inactive.
    if (SceneObject* root = it->second->rootObj.get())
      for (const auto& child : root->children())
        if (child->activeInHierarchy()) {
          inUse = true;
          break;
        }
    it = inUse ? std::next(it) : Drop(it);
  }
}
