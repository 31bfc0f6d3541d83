#pragma once
// The registry of named pools of the current scene. Enemies, gems and weapon effects are taken
// from it and handed back instead of being made and destroyed:
//
//   SceneObject* bat = PoolResourceManager::Instance().GetObjectFromPool(batTemplate, true, 1, true);
//   ...
//   PoolResourceManager::Instance().ReturnObjectToPool(*bat, true);
//
// The registry lives on its own object "ResourceManager" in the active scene; each pool's root
// "<name>Pool" is a child of it, so a scene unload takes every pool with it and the next access
// makes a fresh, empty registry. A pool is named after its template (or its resource path).
//
// `useStack` chooses the order of a pool when a call creates it; afterwards the pool keeps that
// order whatever later calls pass (see Pool.h).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "pool/Pool.h"
#include "pool/PoolInflationType.h"

class PoolResourceManager : public ember::Component {
 public:
  /// The registry of the current scene, or null. Read it through Instance().
  static inline ember::Ref<PoolResourceManager> instance;
  /// The registry; made (empty, on a new object "ResourceManager" at the origin of the active
  /// scene) on first use and after the previous one's object was destroyed.
  static PoolResourceManager& Instance();

  /// Makes a pool from the template at resource `poolName`, registered under that path; logs
  /// an error when no such template exists. Nothing when the pool exists.
  void InitPool(std::string_view poolName, int size, PoolInflationType type, bool useStack);
  /// Makes a pool of copies of `cell`, registered under its name. Nothing when it exists.
  void InitPool(const ember::SceneObject* cell, int size, PoolInflationType type, bool useStack);

  /// An object of pool `poolName` (see Pool::NextAvailableObject), or null. When the pool
  /// does not exist and `autoCreate` > 0, it is made first with that count and INCREASE.
  /// One hash lookup (none when the same pool was asked for last).
  ember::SceneObject* GetObjectFromPool(std::string_view poolName, bool autoActive, int autoCreate,
                                        bool useStack);
  /// The same with the template itself: its name is the pool's name. The game's form is
  /// GetObjectFromPool(template, true, 1, true).
  ember::SceneObject* GetObjectFromPool(const ember::SceneObject* poolName, bool autoActive, int autoCreate,
                                        bool useStack);
  ember::SceneObject* GetObjectFromPool(const ember::SceneObject& poolName, bool autoActive, int autoCreate,
                                        bool useStack) {
    return GetObjectFromPool(&poolName, autoActive, autoCreate, useStack);
  }

  /// Hands `go` back to the pool its PoolObject names. Ignored for null, for objects without
  /// a PoolObject and for pools no longer registered. `useStack` is kept for the callers; the
  /// pool's own order applies.
  void ReturnObjectToPool(ember::SceneObject* go, bool useStack);
  void ReturnObjectToPool(ember::SceneObject& go, bool useStack) { ReturnObjectToPool(&go, useStack); }
  /// The same, given the object's transform; nothing when `t` is null.
  void ReturnTransformToPool(ember::Transform* t, bool useStack);

  bool HasPool(const ember::SceneObject* cell);
  bool HasPoolName(std::string_view name);
  /// The registered pool of that name, or null. Valid until a destroy operation drops it.
  Pool* FindPool(std::string_view name);
  std::size_t poolCount() const { return poolDict.size(); }

  /// Drops every pool; their objects, handed out or idle, go at the end of the frame.
  void DestroyAllObjectsAndClearPool();
  /// Drops every pool none of whose objects is handed out and active.
  void DestroyEmptyPools();
  /// Hands back every active handed-out object of every pool.
  void ReturnAllObjectsToPool();
  /// Hands back every active handed-out object of one pool.
  void ReturnObjectsToPoolByPoolName(std::string_view poolName);
  /// Drops one pool; its objects go at the end of the frame.
  void DestroyObjectsAndClearPoolByPoolName(std::string_view poolName);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using PoolMap = std::unordered_map<std::string, std::unique_ptr<Pool>, NameHash, std::equal_to<>>;

  /// Keeps pools dropped from inside a lifecycle call alive until the outermost operation
  /// that reached that call has finished with them.
  class BusyScope {
   public:
    explicit BusyScope(PoolResourceManager& registry) : registry_(registry) { ++registry_.busy_; }
    ~BusyScope() {
      if (--registry_.busy_ == 0) registry_.retired_.clear();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    PoolResourceManager& registry_;
  };

  void Register(std::unique_ptr<Pool> pool);
  PoolMap::iterator Drop(PoolMap::iterator it);
  void RecallPool(Pool& pool);

  PoolMap poolDict;
  /// The pool found last: takes and hand-backs come in runs of one template.
  Pool* lastFound_ = nullptr;
  int busy_ = 0;
  std::vector<std::unique_ptr<Pool>> retired_;
};
