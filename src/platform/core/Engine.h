#pragma once
// The engine: owns the scenes, runs the frame loop and the lifecycle, queues destruction and
// scene loads. One engine exists at a time (Engine::Current()); the free functions below act on it.
//
// One Tick: 1 input, 2 time, 3 Start, 4 physics and contacts, 5 Update, 6 routines,
// 7 LateUpdate, 8 render, 9 end of frame (destructions, then a requested scene load).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {

/// An engine service stepped in the frame loop (physics, rendering, input backends).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Step 1: read the platform's input.
  virtual void PollInput() {}
  /// Step 4: advance the simulation by `deltaTime` and deliver its events.
  virtual void Simulate(float /*deltaTime*/) {}
  /// Step 8: draw the frame.
  virtual void Render() {}
  /// Called before the objects of the active scene are destroyed by a scene load.
  virtual void BeforeSceneUnload() {}
};

/// Turns a scene name into objects. `Prepare` may run on a worker thread (file reading and
/// parsing); `Build` runs on the main thread and attaches the objects to `scene`.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool Exists(const std::string& name) const = 0;
  virtual std::shared_ptr<void> Prepare(const std::string& name) const = 0;
  virtual void Build(const std::shared_ptr<void>& prepared, Scene& scene) = 0;
};

struct EngineOptions {
  /// Fixed frame time in seconds; 0 takes the real time between ticks.
  float fixedDeltaTime = 0.0f;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process. Only valid while one exists.
  static Engine& Current();
  static bool Exists();

  /// Runs one frame.
  void Tick();
  /// Runs `frames` frames.
  void Run(int frames);
  void SetFixedDeltaTime(float seconds) { options_.fixedDeltaTime = seconds; }
  /// True with a fixed frame time: the same input gives the same frames, so work done on a
  /// worker must finish in a frame that does not depend on the machine's speed.
  bool deterministic() const { return options_.fixedDeltaTime > 0.0f; }

  /// Systems are stepped in the order added; the engine does not own them.
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
  SceneSource* sceneSource() const { return sceneSource_; }

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return persistent_; }
  Scene& templateScene() { return templates_; }

  /// Replaces the active scene at the end of this frame (of the next one when none is running).
  void LoadScene(const std::string& name);
  /// Reads the scene on a worker; it replaces the active scene at the end of the frame in which
  /// it is ready and its activation is allowed. The operation is done after the replacement.
  AsyncOp LoadSceneAsync(const std::string& name);
  /// Loads and replaces the active scene immediately. Throws what the scene source throws.
  void LoadSceneNow(const std::string& name);

  void Destroy(SceneObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component);
  void KeepAcrossScenes(SceneObject& object);

  /// Deep copy of `original` under `parent` (or at the root of the active scene). References
  /// into the original's tree point into the copy; `pose`, when given, is the copy's world
  /// position and rotation, set before its Awake.
  SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr,
                           const std::pair<glm::vec3, glm::quat>* pose = nullptr);

  /// An active object by name (or "/" path from a root) in the active or persistent scene.
  SceneObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType() const {
    for (const Scene* scene : {static_cast<const Scene*>(active_.get()), &persistent_})
      for (const auto& root : scene->roots())
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
  }

  bool inFrame() const { return inFrame_; }
  /// Real seconds spent in the last Tick.
  double lastFrameSeconds() const { return lastFrameSeconds_; }
  std::size_t objectCount() const;

  // Used by the lifecycle and the routine scheduler.
  void QueueStart(Component& component);
  void RegisterUpdates(Component& component);
  void UnregisterUpdates(Component& component);
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component& owner);

 private:
  struct RoutineEntry {
    unsigned long long id;
    Ref<Component> owner;
    Routine::Handle coroutine;
  };
  struct PendingDestroy {
    Ref<SceneObject> object;
    Ref<Component> component;
    double dueTime;
  };
  struct AsyncLoad;

  void RunStarts();
  void RunUpdates(bool late);
  void RunRoutines();
  void EndOfFrame();
  void ReplaceActiveScene(const std::string& name, const std::shared_ptr<void>& prepared);
  bool Resume(RoutineEntry& entry);
  void DestroyNow(SceneObject& object);
  void DestroyNow(Component& component);

  EngineOptions options_;
  std::unique_ptr<Scene> active_;
  Scene persistent_{"DontDestroyOnLoad", Scene::Kind::Persistent};
  Scene templates_{"Templates", Scene::Kind::Templates};
  std::vector<EngineSystem*> systems_;
  SceneSource* sceneSource_ = nullptr;

  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startingNow_;
  RefRemap remapScratch_;  // lent to each Instantiate
  // Registration order is call order. A component switched off leaves a hole (null), skipped by
  // the walk; a list is closed up only once a quarter of it is holes, or when it would otherwise
  // have to grow (and is not being walked).
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
  std::size_t updateHoles_ = 0;
  std::size_t lateUpdateHoles_ = 0;
  bool walkingUpdates_ = false;  // RunUpdates walks a list by index: it may grow, not close up
  std::vector<RoutineEntry> routines_;
  unsigned long long nextRoutineId_ = 1;
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<AsyncLoad> loads_;
  std::optional<std::string> syncLoad_;
  bool inFrame_ = false;
  double lastFrameSeconds_ = 0.0;
  std::int64_t lastTickNanos_ = 0;
};

// The game's short forms, acting on Engine::Current().
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                         Transform* parent = nullptr);
/// Copies the component's object and returns the matching component of the copy.
template <class T>
T& Instantiate(const T& original, Transform* parent = nullptr) {
  const SceneObject& source = original.object();
  int index = 0;
  for (const auto& c : source.components()) {
    if (c.get() == &original) break;
    ++index;
  }
  SceneObject& copy = Engine::Current().Instantiate(source, parent);
  return static_cast<T&>(*copy.components()[index]);
}
void Destroy(SceneObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component);
void KeepAcrossScenes(SceneObject& object);
SceneObject* Find(std::string_view path);
template <class T>
T* FindObjectOfType() {
  return Engine::Current().FindObjectOfType<T>();
}

}
