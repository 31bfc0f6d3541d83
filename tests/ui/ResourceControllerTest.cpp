// The resource cache, the asynchronous loads on the sequence runner, and scene loading with a
// callback, on a small content folder of their own.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"
#include "ui/resourceController.h"
#include "ui/scenceConrtoller.h"

namespace ember::test {
namespace {

// Makes the parent folders as needed and replaces a file that is already there. The temporary
// stream closes at the end of the statement, so the text can be read as soon as this returns.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Builds a sprite one row high and `width` pixels wide: Pix(2) has the single row "kk". The tests
// tell versions of a file apart by that width.
std::string Pix(int width) {
  return R"({"pixelsPerUnit": 32, "palette": {"k": "#000000"}, "rows": [")" +
         std::string(width, 'k') + "\"]}";
}

// Returns the folder it was given, so that it can be filled inside the initializer of the
// fixture's harness.
TempDir& SmallContent(TempDir& dir) {
  Write(dir / "resources/Things/Box.json",
        R"({"name": "Box", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/Dot"}],
            "children": [{"name": "Lid"}]})");
  Write(dir / "resources/Art/Dot.pix", Pix(2));
  // The JSON breaks off after the comma, so the file exists but cannot be parsed.
  Write(dir / "resources/Things/Broken.json", R"({"name": "Broken",)");
  Write(dir / "scenes/First.json", R"({"objects": [{"name": "FirstThing"}]})");
  Write(dir / "scenes/Second.json", R"({"objects": [{"name": "SecondThing"}]})");
  return dir;
}

class ResourceControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { world.runtime().StartScene("First"); }

  void StepUntil(const std::function<bool()>& done) { world.StepUntil(done); }

  // Must be declared before `world`: the harness's initializer writes into this folder, and being
  // destroyed after the harness, the folder outlasts it.
  TempDir contentDir;
  Harness world{{.content = SmallContent(contentDir).path()}};
  resourceController& resources = resourceController::instance();
};

TEST_F(ResourceControllerTest, TheCacheReadsAPathOnceAndReturnsTheTemplateItself) {
  SceneObject* first = resources.LoadResourcesCache<SceneObject>("Things/Box");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(resources.LoadResourcesCache<SceneObject>("Things/Box"), first);
  EXPECT_EQ(world.content().templateReads("Things/Box"), 1);
  // The cache hands out the shared template and not a copy, so a change to it would be seen by
  // everyone who loads the path.
  EXPECT_EQ(first->scene(), &world.engine().templateScene());

  // A sprite is read once too: a changed file is not read again through the cache.
  Sprite dot = resources.LoadResourcesCache<Sprite>("Art/Dot");
  ASSERT_TRUE(dot);
  // The file is now 5 pixels wide, but the cache goes on returning the 2-pixel sprite it read
  // first.
  Write(contentDir / "resources/Art/Dot.pix", Pix(5));
  EXPECT_EQ(resources.LoadResourcesCache<Sprite>("Art/Dot"), dot);
  EXPECT_EQ(resources.LoadResourcesCache<Sprite>("Art/Dot").width(), 2);
}

TEST_F(ResourceControllerTest, APathCachedAsOneKindYieldsNothingAsAnother) {
  Sprite dot = resources.LoadResourcesCache<Sprite>("Art/Dot");
  ASSERT_TRUE(dot);
  // Asking for another type gives null and neither reloads the path nor replaces the entry.
  EXPECT_EQ(resources.LoadResourcesCache<SceneObject>("Art/Dot"), nullptr);
  EXPECT_EQ(resources.LoadResourcesCache<Sprite>("Art/Dot"), dot) << "the entry stays";

  // Cached as the component of the template's root, the path is not the whole object.
  SpriteRenderer* renderer = resources.LoadResourcesCache<SpriteRenderer>("Things/Box");
  ASSERT_NE(renderer, nullptr);
  // Things/Box is a valid object template, yet the request yields null because the first load
  // cached the path as its SpriteRenderer.
  EXPECT_EQ(resources.LoadResourcesCache<SceneObject>("Things/Box"), nullptr);
  EXPECT_FALSE(resources.LoadResourcesCache<Sprite>("Things/Box"));
}

TEST_F(ResourceControllerTest, AMissingPathIsNotCachedAndLogsNothing) {
  EXPECT_FALSE(resources.LoadResourcesCache<Sprite>("Art/Later"));
  EXPECT_EQ(resources.LoadResourcesCache<SceneObject>("Things/Later"), nullptr);
  Write(contentDir / "resources/Art/Later.pix", Pix(3));
  // The same path failed a moment ago. Had the miss been cached, the file written since would not
  // be found; its width of 3 shows that it was read.
  EXPECT_EQ(resources.LoadResourcesCache<Sprite>("Art/Later").width(), 3);
  EXPECT_FALSE(world.log().Contains("Later", LogLevel::Warning));
}

TEST_F(ResourceControllerTest, LoadCopiesATemplateOnEveryCallButNotASprite) {
  SceneObject* a = resources.Load<SceneObject>("Things/Box");
  SceneObject* b = resources.Load<SceneObject>("Things/Box");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // Both results are copies placed in the active scene, children included, so the template itself
  // stays untouched.
  EXPECT_NE(a, world.content().LoadTemplate("Things/Box"));
  EXPECT_EQ(a->scene(), &world.engine().activeScene());
  EXPECT_NE(a->transform().Find("Lid"), nullptr);

  Sprite dot = resources.Load<Sprite>("Art/Dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(resources.Load<Sprite>("Art/Dot"), dot);
  EXPECT_EQ(resources.Load<SceneObject>("Things/Nothing"), nullptr);
}

TEST_F(ResourceControllerTest, LoadAsyncCallsBackOnceInALaterFrame) {
  struct Case {
    std::string path;
    bool found;
    const char* error;  // logged at error level, or null
  };
  // Covers a good file, a missing one and a broken one. Each must call back, the last two with
  // null, and only the broken one may log an error.
  const Case cases[] = {
      {"Things/Box", true, nullptr},
      {"Things/Nothing", false, nullptr},
      {"Things/Broken", false, "resources/Things/Broken.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    world.log().Clear();
    int calls = 0;
    SceneObject* got = nullptr;
    resources.LoadAsync<SceneObject>(c.path, [&](SceneObject* loaded) {
      ++calls;
      got = loaded;
    });
    EXPECT_EQ(calls, 0) << "the file is read on a worker first";
    StepUntil([&] { return calls > 0; });
    // A few more frames, so that a second callback would show up in the count.
    world.Step(3);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got != nullptr, c.found);
    if (got) {
      EXPECT_EQ(got->scene(), &world.engine().activeScene()) << "a copy, not the template";
      EXPECT_NE(got->transform().Find("Lid"), nullptr);
    }
    // Without an expected error the path itself is searched for and must not appear at error
    // level; for the broken file the log must name the file.
    EXPECT_EQ(world.log().Contains(c.error ? c.error : c.path, LogLevel::Error), c.error != nullptr);
  }
  // The worker's parse went into the content's cache on the main thread: read once in all.
  EXPECT_EQ(world.content().templateReads("Things/Box"), 1);

  int spriteCalls = 0;
  Sprite sprite;
  // Sprites take the same route, but what arrives is a value and not a pointer to a copy.
  resources.LoadAsync<Sprite>("Art/Dot", [&](Sprite s) {
    ++spriteCalls;
    sprite = s;
  });
  StepUntil([&] { return spriteCalls > 0; });
  EXPECT_EQ(spriteCalls, 1);
  EXPECT_EQ(sprite.width(), 2);
}

TEST_F(ResourceControllerTest, LoadScenceCallsBackBeforeTheNewSceneExists) {
  int calls = 0;
  scenceConrtoller::instance().loadScence("Second", [&] {
    ++calls;
    EXPECT_EQ(Find("SecondThing"), nullptr);
    EXPECT_NE(Find("FirstThing"), nullptr);
  });
  // The callback has already run when loadScence returns, with the old scene still in place; the
  // scenes change over in the step that follows.
  EXPECT_EQ(calls, 1);
  world.Step();
  EXPECT_NE(Find("SecondThing"), nullptr);
  EXPECT_EQ(Find("FirstThing"), nullptr);

  scenceConrtoller::instance().loadScence("Nowhere", [&] { ++calls; });
  world.Step();
  // An unknown scene never reaches its callback, so the count stays at 1, and the current scene is
  // kept.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(world.log().Contains("no scene named \"Nowhere\"", LogLevel::Error));
  EXPECT_NE(Find("SecondThing"), nullptr);
}

TEST_F(ResourceControllerTest, AsyLoadScenceCallsBackOnceTheNewSceneHasReplacedTheOld) {
  int calls = 0;
  bool sawNewScene = false;
  scenceConrtoller::instance().asyLoadScence("Second", [&] {
    ++calls;
    // Looked up inside the callback, because what matters is the state at that moment: the new
    // scene present and the old one gone.
    sawNewScene = Find("SecondThing") && !Find("FirstThing");
  });
  // Unlike loadScence, nothing has been called when asyLoadScence returns; the callback comes in a
  // later frame.
  EXPECT_EQ(calls, 0);
  StepUntil([&] { return calls > 0; });
  world.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(sawNewScene);
  EXPECT_NE(Find("mono"), nullptr) << "the runner survives the scene load";
}

}
}
