// The path-keyed pools: 对象池 files copies by name under holders beneath its root, and 新对象池
// hands back whatever was returned first. Both load their templates through the resource cache
// (here the game's own bullet and spark templates).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "pool/对象池.h"
#include "pool/新对象池.h"
#include "support/Harness.h"

namespace ember::test {
namespace {

// Runs both pools against an empty scene, taking copies by folder and name and returning them by
// object. 对象池 looks in the queue for the name first and loads a template only when that is empty,
// while 新对象池 has one queue and ignores the path as long as something waits in it. A copy made by a
// take is not queued; it becomes reusable once it is handed back. Both pools are shared instances,
// so the fixture empties them before each test.
class PathPoolTest : public ::testing::Test {
 protected:
  // The scene is built before the pools are cleared, so each test starts with no objects, queues
  // or root from an earlier one.
  PathPoolTest() {
    harness.BuildScene(R"({"objects": []})");
    对象池::instance().清空对象池();
    新对象池::instance().Clear();
  }
  // Looks for the fragment in error lines only; the same text at another level does not count.
  bool Logged(const std::string& fragment) {
    for (const auto& line : harness.log().Lines())
      if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) return true;
    return false;
  }
  /// Steps frames until `done` (the file is read on a worker), for at most five seconds.
  template <class F>
  void StepUntil(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before each step, so nothing runs once it holds. A timeout ends the
    // loop without a failure, which is why callers assert the result afterwards.
    while (!done() && std::chrono::steady_clock::now() < until) {
      harness.Step();
      // Gives the worker real time to read the file; stepping alone could use up many frames
      // before it finishes.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  Harness harness;
};

TEST_F(PathPoolTest, ATakeOfANewNameMakesTheRootTheHolderAndOneActiveCopy) {
  对象池& pool = 对象池::instance();
  // Shows that the root, holder and queue below come from the take itself and not from the
  // fixture.
  ASSERT_TRUE(pool.pools.empty());
  SceneObject* bullet = pool.取出对象("bullet", "通用子弹");
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(bullet->activeSelf());
  EXPECT_EQ(bullet->name, "通用子弹");
  SceneObject* root = harness.engine().Find("对象池列表");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->transform().childCount(), 1);
  SceneObject& holder = root->transform().GetChild(0).object();
  EXPECT_EQ(holder.name, "通用子弹*Pool");
  ASSERT_EQ(holder.transform().childCount(), 1);
  EXPECT_EQ(&holder.transform().GetChild(0).object(), bullet);

  // An empty queue makes another copy under the same holder.
  SceneObject* second = pool.取出对象("bullet", "通用子弹");
  EXPECT_NE(second, bullet);
  EXPECT_EQ(holder.transform().childCount(), 2);
}

TEST_F(PathPoolTest, ADepositIsFiledWithoutCloneAndTakenFirstInFirstOut) {
  对象池& pool = 对象池::instance();
  // Neither object was made by the pool: a deposit goes by the object's name alone. Both suffix
  // forms must be cut down to the same key, or b would land in a queue that no take by the plain
  // name reaches.
  SceneObject& a = SceneObject::Create("通用子弹(Clone)");
  SceneObject& b = SceneObject::Create("通用子弹(Clone)(Clone)");
  pool.存入对象(a);
  pool.存入对象(b);
  EXPECT_FALSE(a.activeSelf());
  ASSERT_EQ(pool.pools.count("通用子弹"), 1u);
  EXPECT_EQ(pool.pools["通用子弹"].size(), 2u);
  EXPECT_EQ(pool.取出对象("bullet", "通用子弹"), &a);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_EQ(pool.取出对象("bullet", "通用子弹"), &b);
  EXPECT_TRUE(pool.pools["通用子弹"].empty());
}

TEST_F(PathPoolTest, TheClearDropsTheRootItsCopiesAndEveryQueue) {
  对象池& pool = 对象池::instance();
  Ref<SceneObject> taken = pool.取出对象("bullet", "通用子弹");
  pool.初始("bullet", "通用子弹");
  // The prefill queues 60 idle copies; the one taken before is in use and is not among them.
  EXPECT_EQ(pool.pools["通用子弹"].size(), 60u);
  pool.清空对象池();
  EXPECT_TRUE(pool.pools.empty());
  EXPECT_EQ(pool.root(), nullptr);
  // The queues and the root pointer are dropped at once, but the scene objects are gone only after
  // a step, so the checks on them follow it.
  harness.Step();
  EXPECT_FALSE(taken) << "a copy in use goes with the root";
  EXPECT_EQ(harness.engine().Find("对象池列表"), nullptr);
  EXPECT_NE(pool.取出对象("bullet", "通用子弹"), nullptr) << "and the next take starts anew";
}

TEST_F(PathPoolTest, AMissingTemplateGivesNothingAndSaysSo) {
  EXPECT_EQ(对象池::instance().取出对象("bullet", "没有"), nullptr);
  // Checked before the second pool is asked, so the error can only come from the first.
  EXPECT_TRUE(Logged("bullet/没有"));
  EXPECT_EQ(新对象池::instance().GetObject("bullet", "没有"), nullptr);
}

TEST_F(PathPoolTest, TheTakeWithCallbackHandsAnIdleCopyAtOnceElseALoadedOneLater) {
  对象池& pool = 对象池::instance();
  SceneObject& idle = SceneObject::Create("通用子弹");
  pool.存入对象(idle);
  std::vector<SceneObject*> got;
  pool.取出对象("bullet", "通用子弹", [&](SceneObject* o) { got.push_back(o); });
  // With an idle copy the callback has already run when the call returns, so callers must be ready
  // for it to run inside the call.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], &idle);
  EXPECT_TRUE(idle.activeSelf());

  pool.取出对象("bullet", "通用子弹", [&](SceneObject* o) { got.push_back(o); });
  EXPECT_EQ(got.size(), 1u) << "nothing idle: the copy comes in a later frame";
  StepUntil([&] { return got.size() >= 2; });
  ASSERT_EQ(got.size(), 2u);
  ASSERT_NE(got[1], nullptr);
  EXPECT_EQ(got[1]->name, "通用子弹");
  EXPECT_EQ(got[1]->transform().parent()->object().name, "通用子弹*Pool");
  // The loaded copy goes to the callback and nowhere else; it enters the queue when someone
  // deposits it.
  EXPECT_TRUE(pool.pools["通用子弹"].empty()) << "not queued";

  // A failed load still calls back, with null, so a callback has to test its argument.
  pool.取出对象("bullet", "没有", [&](SceneObject* o) { got.push_back(o); });
  StepUntil([&] { return got.size() >= 3; });
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], nullptr);
}

TEST_F(PathPoolTest, TheNewPoolReturnsObjectsInTheOrderReturnedWhateverThePath) {
  新对象池& pool = 新对象池::instance();
  SceneObject& first = SceneObject::Create("first");
  SceneObject& second = SceneObject::Create("second");
  pool.ReturnObject(first);
  pool.ReturnObject(second);
  EXPECT_FALSE(first.activeSelf());
  // Asks for a spark and gets the object named first: what waits in the queue wins over the
  // requested path, so mixing kinds in this pool mixes up what callers receive.
  EXPECT_EQ(pool.GetObject("bullet", "子弹火花"), &first);
  EXPECT_TRUE(first.activeSelf());
  EXPECT_EQ(pool.GetObject("elsewhere", "anything"), &second);

  // The queue is empty by now, so this is the first take here that uses its path to load a
  // template.
  SceneObject* fresh = pool.GetObject("bullet", "子弹火花");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->activeSelf());
  EXPECT_EQ(pool.idleCount(), 0u) << "a new copy is not recorded";

  // The size is read when the prefill runs, so it has to be set before. The copy in fresh stays
  // out of the count of 3.
  pool.poolSize = 3;
  pool.初始("bullet", "子弹火花");
  EXPECT_EQ(pool.idleCount(), 3u);
}

}
}
