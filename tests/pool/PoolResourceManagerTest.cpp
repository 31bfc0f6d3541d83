// The registry the game takes pooled objects from: taking and giving back by template, names
// and roots, the registry made again after a scene unload, hand-backs it ignores, recall,
// dropping pools and loading templates by resource path.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "pool/PoolFixture.h"
#include "pool/PoolResourceManager.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

// Exercises the pool registry through its single instance, with two templates, bat and ghost,
// placed in the scene. Take and Give wrap the usual stack-order calls, and Idle checks that an
// object is back in its pool. The registry owns a root per pool, and the pooled objects hang below
// it, so dropping a pool or losing the registry's object takes them too. Destruction completes at
// an engine tick, which is why many tests check once before the tick and again after it.
class PoolResourceManagerTest : public PoolFixture {
 protected:
  // The 1 lets a missing pool be made, and such a pool starts with two objects. With 0 a request
  // that finds no pool returns null.
  SceneObject* Take(const SceneObject& t, bool autoActive = true) {
    return PoolResourceManager::Instance().GetObjectFromPool(t, autoActive, 1, true);
  }
  void Give(SceneObject* o) { PoolResourceManager::Instance().ReturnObjectToPool(o, true); }
  // Being switched off is not enough: an object handed out with autoActive false is off too, but
  // not marked as pooled.
  static bool Idle(SceneObject* o) { return !o->activeSelf() && o->GetComponent<PoolObject>()->isPooled; }

  SceneObject& bat = MakeTemplate("Bat");
  SceneObject& ghost = MakeTemplate("Ghost");
};

TEST_F(PoolResourceManagerTest, TakesAndGivesBackByTemplate) {
  PoolResourceManager& registry = PoolResourceManager::Instance();
  SceneObject* b = registry.GetObjectFromPool(bat, true, 1, true);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_EQ(b->name, "Bat");
  EXPECT_EQ(b->parent()->name, "BatPool");
  EXPECT_EQ(b->parent()->parent(), &registry.object());
  EXPECT_EQ(registry.object().name, "ResourceManager");
  EXPECT_EQ(Marker(*b).poolName, "Bat");
  EXPECT_FALSE(Marker(*b).isPooled);
  EXPECT_TRUE(registry.HasPool(&bat));

  SceneObject& carrier = SceneObject::Create("carrier");
  b->transform().SetParent(&carrier.transform());  // a caller moved it elsewhere
  b->transform().SetLocalPosition({2.0f, 3.0f, 0.0f});
  // The object is now under another parent, so its way back cannot depend on where it hangs. It
  // must return to the BatPool root.
  registry.ReturnObjectToPool(*b, true);
  EXPECT_TRUE(Idle(b));
  EXPECT_EQ(b->parent()->name, "BatPool");
  EXPECT_EQ(b->transform().localPosition(), glm::vec3(2.0f, 3.0f, 0.0f)) << "local placement kept";
  EXPECT_EQ(registry.GetObjectFromPool(bat, true, 1, true), b) << "last given back, first taken";
  EXPECT_TRUE(b->activeSelf());
}

// Accepts any scene name and builds nothing, so loading a scene just takes the old one away.
class EmptyScenes : public SceneSource {
 public:
  bool Exists(const std::string&) const override { return true; }
  std::shared_ptr<void> Prepare(const std::string&) const override { return nullptr; }
  void Build(const std::shared_ptr<void>&, Scene&) override {}
};

TEST_F(PoolResourceManagerTest, IsMadeAgainEmptyAfterItsObjectIsDestroyed) {
  EmptyScenes scenes;
  engine.SetSceneSource(&scenes);
  struct Case {
    const char* how;
    void (*lose)(Engine&);
  } cases[] = {
      {"destroyed",
       [](Engine& e) {
         // Destroy takes effect at the tick, so the loss is complete when this function returns.
         Destroy(PoolResourceManager::Instance().object());
         e.Tick();
       }},
      {"scene loaded", [](Engine& e) { e.LoadSceneNow("Main"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SceneObject& t = MakeTemplate("Bat");
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<SceneObject> taken(Take(t));
    ASSERT_TRUE(PoolResourceManager::Instance().HasPoolName("Bat"));
    EXPECT_EQ(&PoolResourceManager::Instance(), PoolResourceManager::instance.get()) << "one registry";
    c.lose(engine);
    EXPECT_FALSE(taken) << "the pools went with the registry's object";
    PoolResourceManager& fresh = PoolResourceManager::Instance();
    EXPECT_EQ(fresh.poolCount(), 0u);
    EXPECT_EQ(fresh.object().name, "ResourceManager");
    EXPECT_EQ(fresh.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(Find("ResourceManager"), &fresh.object());
  }
  // The source is a local of this test while the engine belongs to the fixture and lives longer,
  // so the engine must let go of it here.
  engine.SetSceneSource(nullptr);
}

TEST_F(PoolResourceManagerTest, IgnoresHandBacksThatNameNoPool) {
  SceneObject* b = Take(bat);
  // Shares the template's name but has no pool marker, so a matching name alone must not get it
  // into the pool.
  SceneObject& plain = SceneObject::Create("Bat");
  SceneObject& stray = SceneObject::Create("Stray");
  // The opposite case: it has a marker, but the marker names a pool that does not exist.
  stray.AddComponent<PoolObject>().poolName = "Nowhere";
  PoolResourceManager& registry = PoolResourceManager::Instance();
  Pool& bats = *registry.FindPool("Bat");
  int idle = bats.idleCount();

  registry.ReturnObjectToPool(plain, true);
  registry.ReturnObjectToPool(stray, true);
  registry.ReturnObjectToPool(nullptr, true);
  registry.ReturnTransformToPool(nullptr, true);

  EXPECT_TRUE(plain.activeSelf());
  EXPECT_TRUE(stray.activeSelf());
  EXPECT_FALSE(stray.GetComponent<PoolObject>()->isPooled);
  EXPECT_EQ(bats.idleCount(), idle);
  EXPECT_EQ(bats.objectsInUse, 1);
  EXPECT_EQ(registry.poolCount(), 1u);
  EXPECT_TRUE(b->activeSelf());
  registry.ReturnTransformToPool(&b->transform(), true);
  EXPECT_TRUE(Idle(b)) << "the transform form hands back like the object form";
}

TEST_F(PoolResourceManagerTest, DestroyEmptyPoolsDropsOnlyPoolsWithNothingHandedOut) {
  SceneObject* b = Take(bat);
  // Makes the ghost pool and leaves nothing of it handed out, while the bat pool still has one
  // object in use.
  Give(Take(ghost));
  PoolResourceManager& registry = PoolResourceManager::Instance();
  Ref<SceneObject> ghostRoot = registry.FindPool("Ghost")->rootObj;

  registry.DestroyEmptyPools();
  EXPECT_TRUE(registry.HasPool(&bat));
  // The registry forgets the pool at once; its objects last until the tick below.
  EXPECT_FALSE(registry.HasPool(&ghost));
  engine.Tick();
  EXPECT_FALSE(ghostRoot) << "the dropped pool's objects went at the end of the frame";
  EXPECT_TRUE(b->activeSelf());

  // Changed after the old pool was dropped. Objects copied earlier would still have 10, so 50
  // shows that the new pool copies the template afresh.
  ghost.GetComponent<PoolProbe>()->hp = 50;
  SceneObject* g = Take(ghost);
  EXPECT_EQ(Hp(*g), 50) << "made again from the template as it is now";
  EXPECT_EQ(g->parent()->name, "GhostPool");
}

TEST_F(PoolResourceManagerTest, RecallsActiveHandedOutObjects) {
  // Three from a pool that starts with two, so the recall also covers an object added when the
  // pool grew.
  std::vector<SceneObject*> bats{Take(bat), Take(bat), Take(bat)};
  std::vector<SceneObject*> ghosts{Take(ghost), Take(ghost)};
  SceneObject* waiting = Take(bat, false);  // handed out but not yet switched on
  PoolResourceManager& registry = PoolResourceManager::Instance();

  registry.ReturnObjectsToPoolByPoolName("Bat");
  for (SceneObject* o : bats) EXPECT_TRUE(Idle(o));
  for (SceneObject* o : ghosts) EXPECT_TRUE(o->activeSelf());
  EXPECT_FALSE(Marker(*waiting).isPooled) << "only objects active in the hierarchy are recalled";
  // Four bats were taken and three recalled; the one still switched off remains counted as in use.
  EXPECT_EQ(registry.FindPool("Bat")->objectsInUse, 1);

  registry.ReturnAllObjectsToPool();
  for (SceneObject* o : ghosts) EXPECT_TRUE(Idle(o));
  EXPECT_EQ(registry.FindPool("Ghost")->objectsInUse, 0);
}

TEST_F(PoolResourceManagerTest, DestroyingPoolsTakesTheirObjectsAndForgetsThem) {
  struct Case {
    const char* how;
    void (*drop)(PoolResourceManager&);
    bool ghostsKept;
  } cases[] = {
      {"all", [](PoolResourceManager& r) { r.DestroyAllObjectsAndClearPool(); }, false},
      {"by name", [](PoolResourceManager& r) { r.DestroyObjectsAndClearPoolByPoolName("Bat"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Ref<SceneObject> b(Take(bat));
    Ref<SceneObject> g(Take(ghost));
    PoolResourceManager& registry = PoolResourceManager::Instance();
    c.drop(registry);
    EXPECT_FALSE(registry.HasPoolName("Bat"));
    EXPECT_EQ(registry.HasPoolName("Ghost"), c.ghostsKept);
    // The pool is gone from the registry but the object lives until the tick. Handing it back in
    // between must leave it as it was.
    Give(b.get());
    EXPECT_TRUE(b->activeSelf()) << "its pool is no longer registered";
    engine.Tick();
    EXPECT_FALSE(b) << "handed-out objects go with their pool";
    EXPECT_EQ(static_cast<bool>(g), c.ghostsKept);

    SceneObject* again = Take(bat);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(registry.FindPool("Bat")->idleCount(), 1) << "a new pool of two, one handed out";
    // Leaves no pool behind for the next case, including the ghost pool that dropping by name
    // keeps.
    registry.DestroyAllObjectsAndClearPool();
    engine.Tick();
  }
}

TEST_F(PoolResourceManagerTest, KeepsTheOrderAPoolWasMadeWith) {
  PoolResourceManager& registry = PoolResourceManager::Instance();
  SceneObject* a = registry.GetObjectFromPool(bat, true, 1, false);
  ASSERT_NE(a, nullptr) << "a queue-order request that makes the pool";
  EXPECT_FALSE(registry.FindPool("Bat")->useStack());
  // This hand-back and the next request both ask for stack order, but the pool was made as a
  // queue. The object joins the end, behind the one that was idle all along; a stack would serve
  // it again at once.
  registry.ReturnObjectToPool(a, true);
  SceneObject* next = registry.GetObjectFromPool(bat, true, 1, true);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, a) << "served first in, first out, as the pool was made";
}

TEST_F(PoolResourceManagerTest, LoadsTemplatesByResourcePath) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "resources" / "Enemies");
  std::ofstream(dir.path() / "resources" / "Enemies" / "Bat.json")
      << R"({ "name": "Bat", "components": [ { "type": "PoolProbe", "hp": 7 } ] })";
  // The registry is not handed this loader, yet finds the template through it, so it has to exist
  // before the first request by path.
  Content content(dir.path());
  PoolResourceManager& registry = PoolResourceManager::Instance();

  registry.InitPool("Enemies/Bat", 2, PoolInflationType::INCREASE, true);
  Pool* pool = registry.FindPool("Enemies/Bat");
  ASSERT_NE(pool, nullptr);
  // A pool starts with one object more than the size asked for: 2 gives 3 here, as 1 gives 2
  // elsewhere.
  EXPECT_EQ(pool->idleCount(), 3);
  EXPECT_EQ(pool->rootObj->name, "Enemies/BatPool");
  // The 0 does no harm here, because the pool already exists.
  SceneObject* b = registry.GetObjectFromPool("Enemies/Bat", true, 0, true);
  ASSERT_NE(b, nullptr);
  // The resource path serves as the pool's name, and its objects take that name instead of the Bat
  // written in the JSON.
  EXPECT_EQ(b->name, "Enemies/Bat");
  EXPECT_EQ(Hp(*b), 7);

  EXPECT_EQ(registry.GetObjectFromPool("Enemies/None", true, 1, true), nullptr);
  // The whole line is compared, so this text must match the registry's message letter for letter,
  // spelling included.
  EXPECT_TRUE(Logged(LogLevel::Error, "[ResourceManager] Invalide prefab name for pooling :Enemies/None"));
  EXPECT_EQ(registry.GetObjectFromPool(ghost, true, 0, true), nullptr) << "no pool and no leave to make one";
  // Neither failed request may leave an empty pool registered.
  EXPECT_EQ(registry.poolCount(), 1u);
}

/// Drops every pool when switched off, as a revive might from inside a hand-back.
class DropsPoolsOnDisable : public Component {
 public:
  void OnDisable() override { PoolResourceManager::Instance().DestroyAllObjectsAndClearPool(); }
};
EMBER_COMPONENT(DropsPoolsOnDisable);

TEST_F(PoolResourceManagerTest, SurvivesPoolsDroppedFromInsideAHandBack) {
  SceneObject& t = SceneObject::Create("Bomb");
  t.AddComponent<DropsPoolsOnDisable>();
  SceneObject* bomb = Take(t);
  ASSERT_NE(bomb, nullptr);
  // Handing back switches the object off, which runs OnDisable and drops all pools, this one
  // included, while the hand-back is still under way. The registry must cope with the pool
  // vanishing in the middle of the call.
  Give(bomb);
  EXPECT_FALSE(PoolResourceManager::Instance().HasPool(&t));
  // The object itself still exists here and goes at the tick, so it can be tracked after the
  // hand-back.
  Ref<SceneObject> gone(bomb);
  engine.Tick();
  EXPECT_FALSE(gone);
}

}
}
