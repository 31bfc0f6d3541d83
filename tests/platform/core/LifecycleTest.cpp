// The order of the lifecycle calls and the rules of activation, destruction and copying that
// the game's components rely on.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/Reflect.h"
#include "platform/core/Core.h"

namespace ember::test {
namespace {

// Each test builds a small scene, drives an Engine with a fixed frame time through Tick or Run,
// and checks the state before and after the frames. Recorder and Ticker components append to this
// one shared list when the engine calls them, so comparing the whole list checks which calls ran,
// in what order, and that no others came in between. Where the setup itself makes calls, a test
// clears the list before the part it measures. The remaining tests read handles, names, transforms
// or the active scene instead.
std::vector<std::string> calls;

class Recorder : public Component {
 public:
  // Stays "r" until the test assigns another, which shows whether a call ran before or after
  // AddComponent returned.
  std::string label = "r";
  Ref<SceneObject> target;
  Ref<Recorder> peer;
  std::vector<Ref<SceneObject>> list;

  void Awake() override { calls.push_back(label + ".Awake"); }
  void OnEnable() override { calls.push_back(label + ".OnEnable"); }
  void Start() override { calls.push_back(label + ".Start"); }
  void Update() override { calls.push_back(label + ".Update"); }
  void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }

  template <class V>
  void Reflect(V& v) {
    v("label", label);
    v("target", target);
    v("peer", peer);
    v("list", list);
  }
};
EMBER_COMPONENT(Recorder);

class LifecycleTest : public ::testing::Test {
 protected:
  // The list is at namespace scope and outlives each test's fixture, so entries of the test before
  // must go.
  void SetUp() override { calls.clear(); }
  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
};

TEST_F(LifecycleTest, CallsRunInFrameOrder) {
  SceneObject& o = SceneObject::Create("o");
  o.AddComponent<Recorder>().label = "a";
  // Awake and OnEnable run at once (with the default label); Start waits for the frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  calls.clear();
  // Two frames, because the second one shows that Start does not come again.
  engine.Tick();
  engine.Tick();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
  calls.clear();
  Destroy(o);
  EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
  // The object marked for destruction still gets its Update and LateUpdate in this frame;
  // OnDisable then comes before OnDestroy.
  engine.Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
  SceneObject& parent = SceneObject::Create("parent");
  parent.SetActive(false);
  SceneObject& child = SceneObject::Create("child", &parent.transform());
  // Unlike on an active object, the label is set before Awake here, since Awake waits for the
  // activation; the first entry is therefore "c.Awake" and not "r.Awake".
  child.AddComponent<Recorder>().label = "c";
  engine.Tick();
  EXPECT_TRUE(calls.empty()) << "nothing runs under an inactive parent";
  EXPECT_FALSE(child.activeInHierarchy());

  // Awake and OnEnable run inside this call, without a frame; Start still waits for the next Tick.
  parent.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  engine.Tick();
  // Off and on again between two frames: OnDisable and OnEnable are recorded even though no frame
  // saw the object inactive.
  parent.SetActive(false);
  parent.SetActive(true);
  engine.Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate",
                                             "c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}))
      << "Awake and Start run once; OnEnable on every activation";
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsPlace) {
  SceneObject& o = SceneObject::Create("o");
  auto& a = o.AddComponent<Recorder>();
  a.label = "a";
  // Gets Start out of the way, so that the list below holds only what the switching causes.
  engine.Tick();
  calls.clear();
  a.SetEnabled(false);
  // This frame adds nothing to the list: OnEnable directly follows OnDisable in the expected
  // calls.
  engine.Tick();
  a.SetEnabled(true);
  engine.Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));
}

/// Records its updates under its label.
class Ticker : public Component {
 public:
  std::string label;
  void Update() override { calls.push_back(label); }
  template <class V>
  void Reflect(V& v) {
    v("label", label);
  }
};
EMBER_COMPONENT(Ticker);

// The order of updates is the order in which components were last enabled, not their order on the
// object. Switching one off leaves a hole in the list, and closing up moves the later ones to
// other places, so each step here checks that a component is still found after such a move.
TEST_F(LifecycleTest, UpdatesKeepTheirOrderThroughHolesAndClosingUp) {
  SceneObject& o = SceneObject::Create("o");
  std::vector<Ticker*> t;
  for (int i = 0; i < 8; ++i) {
    t.push_back(&o.AddComponent<Ticker>());
    t.back()->label = std::to_string(i);
  }
  // Runs one frame and joins the labels in the order of their updates, so "0234567" means that
  // only component 1 was left out.
  auto frame = [&] {
    calls.clear();
    engine.Tick();
    std::string order;
    for (const std::string& c : calls) order += c;
    return order;
  };
  EXPECT_EQ(frame(), "01234567");
  t[1]->SetEnabled(false);
  EXPECT_EQ(frame(), "0234567") << "one hole, skipped";
  t[2]->SetEnabled(false);
  t[3]->SetEnabled(false);
  EXPECT_EQ(frame(), "04567") << "enough holes to close the list up";
  t[5]->SetEnabled(false);  // one that closing up has moved
  // The order was 0 4 5 6 7; without 5 and with 1 appended it is 0 4 6 7 1, so 1 does not get its
  // old place back.
  t[1]->SetEnabled(true);   // back, at the end
  EXPECT_EQ(frame(), "04671");
  t[6]->SetEnabled(false);
  // Without 6 the order is 0 4 7 1, and 2, 3 and 5 join behind it in the order of this loop.
  for (int i : {2, 3, 5}) t[i]->SetEnabled(true);  // into a list with holes, growing it
  EXPECT_EQ(frame(), "0471235");
  for (int i : {0, 4, 7, 1, 2}) t[i]->SetEnabled(false);
  EXPECT_EQ(frame(), "35");
  t[3]->SetEnabled(false);
  // Only 5 is left when 6 comes back, so 6 updates after it.
  t[6]->SetEnabled(true);
  EXPECT_EQ(frame(), "56") << "each switched off where it is now, whatever the closing up did";
}

TEST_F(LifecycleTest, DestroyedThingsReadAsNull) {
  SceneObject& o = SceneObject::Create("o");
  SceneObject& child = SceneObject::Create("child", &o.transform());
  Ref<SceneObject> ref = &o, childRef = &child;
  Ref<Recorder> comp = &child.AddComponent<Recorder>();
  // Only the root is destroyed; the handles to its child and to the child's component must turn
  // null with it.
  Destroy(o);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(o.destroyRequested());
  engine.Tick();
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(childRef, nullptr);
  EXPECT_EQ(comp, nullptr);
  EXPECT_EQ(comp.get(), nullptr);
  // A new object may reuse the slot; the old handle must not see it.
  SceneObject& reuse = SceneObject::Create("reuse");
  EXPECT_EQ(ref, nullptr);
  EXPECT_NE(Ref<SceneObject>(&reuse), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
  SceneObject& o = SceneObject::Create("o");
  Ref<SceneObject> ref = &o;
  // Half a second is 30 frames of 1/60 s. The test runs 20, then 100 that do not count, then 9 and
  // 2 more: the object is alive after 29 counted frames (0.483 s) and gone after 31 (0.517 s).
  // Frame 30 itself is not checked, as a rounded sum may fall on either side of 0.5.
  Destroy(o, 0.5f);
  engine.Run(20);
  Time::timeScale = 0;
  engine.Run(100);
  EXPECT_TRUE(ref) << "no time passes at time scale 0";
  Time::timeScale = 1;
  engine.Run(9);
  EXPECT_TRUE(ref);
  engine.Run(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InstantiateRemapsInnerReferencesAndKeepsOuterOnes) {
  SceneObject& outside = SceneObject::Create("outside");
  SceneObject& tmpl = SceneObject::Create("Bat");
  SceneObject& wing = SceneObject::Create("Wing", &tmpl.transform());
  auto& rec = tmpl.AddComponent<Recorder>();
  auto& wingRec = wing.AddComponent<Recorder>();
  rec.label = "bat";
  rec.target = &wing;
  rec.peer = &wingRec;
  // One reference to a child, one to an object outside the copied tree and one to the template's
  // own root: the first and last must point into the copy, the middle one must stay as it is.
  rec.list = {&wing, &outside, &tmpl};
  tmpl.transform().SetLocalPosition({3, 4, 0});

  SceneObject& copy = Instantiate(tmpl);
  auto* copied = copy.GetComponent<Recorder>();
  ASSERT_NE(copied, nullptr);
  // The copy's wing is reached through the hierarchy and not through the copied references, so it
  // can serve as the expected value for them.
  SceneObject* copiedWing = &copy.transform().GetChild(0).object();
  EXPECT_EQ(copy.name, "Bat(Clone)");
  EXPECT_EQ(copied->label, "bat");
  EXPECT_EQ(copied->target.get(), copiedWing);
  EXPECT_EQ(copied->peer.get(), copiedWing->GetComponent<Recorder>());
  EXPECT_EQ(copied->list[0].get(), copiedWing);
  EXPECT_EQ(copied->list[1].get(), &outside);
  EXPECT_EQ(copied->list[2].get(), &copy);
  EXPECT_EQ(copy.transform().position(), glm::vec3(3, 4, 0));
  EXPECT_EQ(rec.target.get(), &wing) << "the original is untouched";
}

TEST_F(LifecycleTest, CopyOfInactiveTemplateIsInactiveAndRunsNothing) {
  SceneObject& tmpl = SceneObject::Create("tmpl");
  tmpl.AddComponent<Recorder>().label = "t";
  tmpl.SetActive(false);
  // Drops the calls the template made while it was active and when it was switched off.
  calls.clear();
  SceneObject& copy = Instantiate(tmpl);
  engine.Tick();
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(calls.empty());
  // The template has already been through Awake, yet the copy starts its own lifecycle from the
  // beginning. Its label is copied before that, so even Awake is recorded under "t".
  copy.SetActive(true);
  engine.Tick();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"t.Awake", "t.OnEnable", "t.Start", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, FindsByNameAndPathAmongActiveObjects) {
  SceneObject& player = SceneObject::Create("Player");
  SceneObject& weapons = SceneObject::Create("Weapons", &player.transform());
  SceneObject& axe = SceneObject::Create("Axe", &weapons.transform());
  EXPECT_EQ(Find("Player/Weapons/Axe"), &axe);
  EXPECT_EQ(Find("Axe"), &axe);
  // The path is relative to the transform, so it starts with the child's name and leaves out
  // "Player".
  EXPECT_EQ(player.transform().Find("Weapons/Axe"), &axe.transform());
  axe.SetActive(false);
  EXPECT_EQ(Find("Player/Weapons/Axe"), nullptr);
  EXPECT_EQ(player.transform().Find("Weapons/Axe"), &axe.transform())
      << "a transform finds inactive children";
  EXPECT_EQ(axe.Path(), "Player/Weapons/Axe");
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacement) {
  SceneObject& a = SceneObject::Create("a");
  SceneObject& b = SceneObject::Create("b");
  a.transform().SetLocalPosition({10, 0, 0});
  a.transform().SetLocalScale({2, 2, 2});
  b.transform().SetLocalPosition({1, 1, 0});
  // World (1, 1, 0) under a parent at x = 10 with scale 2 gives local x = (1 - 10) / 2 = -4.5 and
  // local y = 0.5.
  b.transform().SetParent(&a.transform());
  EXPECT_NEAR(b.transform().position().x, 1, 1e-5);
  EXPECT_NEAR(b.transform().localPosition().x, -4.5, 1e-5);
  // The child now follows its parent: the scaled offset (-9, 1) turned by 90 degrees is (-1, -9),
  // and adding the parent's (10, 0) gives (9, -9).
  a.transform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_NEAR(b.transform().position().x, 9, 1e-4);
  EXPECT_NEAR(b.transform().position().y, -9, 1e-4);
}

TEST_F(LifecycleTest, ObjectsKeptAcrossScenesSurviveALoad) {
  // Builds nothing, so an object found after the load can only be one that was kept.
  struct NoScenes : SceneSource {
    bool Exists(const std::string&) const override { return true; }
    std::shared_ptr<void> Prepare(const std::string&) const override { return nullptr; }
    void Build(const std::shared_ptr<void>&, Scene&) override {}
  } source;
  engine.SetSceneSource(&source);
  SceneObject& kept = SceneObject::Create("kept");
  SceneObject& gone = SceneObject::Create("gone");
  KeepAcrossScenes(kept);
  Ref<SceneObject> keptRef = &kept, goneRef = &gone;
  engine.LoadScene("Next");
  EXPECT_TRUE(goneRef) << "the load waits for the end of the frame";
  engine.Tick();
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(engine.activeScene().name(), "Next");
  EXPECT_EQ(Find("kept"), &kept);
}

TEST_F(LifecycleTest, WithAFixedFrameTimeAnAsynchronousLoadEndsInTheFrameItWasAskedIn) {
  // A reader slower than many frames: the run must not depend on how fast the worker is.
  struct SlowScenes : SceneSource {
    bool Exists(const std::string&) const override { return true; }
    std::shared_ptr<void> Prepare(const std::string&) const override {
      // Takes as long as 12 frames of 1/60 s, so the single Tick below finishes the load only by
      // waiting for it.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return nullptr;
    }
    void Build(const std::shared_ptr<void>&, Scene&) override {}
  } source;
  engine.SetSceneSource(&source);
  AsyncOp load = engine.LoadSceneAsync("Next");
  engine.Tick();
  EXPECT_TRUE(load.isDone());
  EXPECT_EQ(engine.activeScene().name(), "Next");

  // Held back by the caller, it still waits until it is let go.
  AsyncOp held = engine.LoadSceneAsync("Later");
  // Set before the first frame after the request, since a Tick would otherwise finish this load as
  // it did the one above.
  held.SetAllowSceneActivation(false);
  engine.Run(3);
  EXPECT_FALSE(held.isDone());
  EXPECT_EQ(engine.activeScene().name(), "Next");
  held.SetAllowSceneActivation(true);
  engine.Tick();
  EXPECT_EQ(engine.activeScene().name(), "Later");
}

}
}
