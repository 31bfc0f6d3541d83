#pragma once
// One named pool of copies of a template object. A plain object owned by the registry
// (PoolResourceManager); the scene objects themselves are owned by the hierarchy: every object
// of the pool, idle or handed out, is a child of the pool's root.
//
// A pool keeps the order it was made with: stack order (last handed back, first handed out) or
// queue order (first handed back, first handed out). Takes and hand-backs always use that
// order, so an idle object can never be stranded in the collection that is not in use.

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "pool/PoolInflationType.h"
#include "pool/PoolObject.h"
#include "pool/RingQueue.h"

class Pool {
 public:
  /// Idle objects of a stack-order pool; the top is the back.
  std::vector<ember::Ref<PoolObject>> availableObjStack;
  /// Idle objects of a queue-order pool.
  RingQueue<ember::Ref<PoolObject>> availableObjQueue;
  /// Named poolName + "Pool"; null when the pool was made without a template.
  ember::Ref<ember::SceneObject> rootObj;
  PoolInflationType inflationType = PoolInflationType::INCREASE;
  std::string poolName;
  /// Objects handed out and not yet handed back.
  int objectsInUse = 0;

  /// Makes the root under `rootPoolObj` (or at the scene root when null) and fills the pool
  /// with max(initialCount, 1) + 1 idle copies of `poolObjectPrefab`. A null template gives an
  /// empty pool without a root. The template is not retained beyond a weak handle.
  Pool(std::string poolName, const ember::SceneObject* poolObjectPrefab, ember::SceneObject* rootPoolObj,
       int initialCount, PoolInflationType type, bool useStack);

  /// An idle object, marked handed out and activated when `autoActive`; it stays a child of
  /// the root with the placement it was put away with. First grows when fewer than two are
  /// idle, so the last idle object is never handed out. Null when the pool cannot grow.
  /// O(1) without allocation while no growth is needed.
  ember::SceneObject* NextAvailableObject(bool autoActive);
  /// Takes `po` back: deactivated, renamed to poolName, re-parented under the root. An
  /// object that is already idle or is being destroyed is left alone; one of another pool is
  /// refused with an error in the log. O(1) without allocation.
  void ReturnObjectToPool(PoolObject& po);

  bool useStack() const { return useStack_; }
  /// Entries in the idle collection in use.
  int idleCount() const;

 private:
  void AddObjectToPool(PoolObject& po);
  void FillPool(int count);
  /// Discards entries at the taking end whose objects are gone or going; returns the live one
  /// there, or null.
  PoolObject* PeekIdle();
  PoolObject* PopIdle();

  /// Source of copies of last resort, when every idle object was destroyed by someone else.
  ember::Ref<ember::SceneObject> template_;
  bool useStack_ = true;
};
