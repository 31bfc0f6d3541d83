#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>

#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace ember {
namespace {

Engine* current = nullptr;

std::int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void CloneInto(const SceneObject& from, SceneObject& to, RefRemap& remap) {
  to.tag = from.tag;
  to.layer = from.layer;
  to.SetActive(from.activeSelf());
  to.transform().SetLocalPosition(from.transform().localPosition());
  to.transform().SetLocalRotation(from.transform().localRotation());
  to.transform().SetLocalScale(from.transform().localScale());
  remap.Add(from.handle(), to.handle());
  to.ReserveComponents(from.components().size());
  for (const auto& c : from.components()) {
    const ComponentType& type = TypeRegistry::Of(*c);
    std::unique_ptr<Component> copy = type.create();
    type.copy(*c, *copy);
    copy->SetEnabled(c->enabled());
    remap.Add(c->handle(), copy->handle());
    to.AttachComponent(std::move(copy));
  }
  for (const auto& child : from.children()) {
    SceneObject& copy = SceneObject::Create(child->name, &to.transform());
    CloneInto(*child, copy, remap);
  }
}

void RemapTree(SceneObject& object, const RefRemap& remap) {
  for (const auto& c : object.components()) TypeRegistry::Of(*c).remap(*c, remap);
  for (const auto& child : object.children()) RemapTree(*child, remap);
}

std::size_t CountObjects(const SceneObject& o) {
  std::size_t n = 1;
  for (const auto& child : o.children()) n += CountObjects(*child);
  return n;
}

}

// Defined before the constructor: clang needs the element type of loads_ complete there.
struct Engine::AsyncLoad {
  std::string name;
  std::shared_ptr<AsyncState> state;
  std::future<std::shared_ptr<void>> prepared;
};

Engine::Engine(EngineOptions options) : options_(options) {
  if (current) throw std::logic_error("only one Engine may exist at a time");
  current = this;
  Time::Reset();
  active_ = std::make_unique<Scene>("", Scene::Kind::Active);
}

Engine::~Engine() {
  for (auto& entry : routines_)
    if (entry.coroutine) entry.coroutine.destroy();
  routines_.clear();
  // Scene objects may still call the engine from OnDisable/OnDestroy while they go.
  for (Scene* scene : {active_.get(), &persistent_}) {
    while (!scene->roots().empty()) DestroyNow(*scene->roots().back());
  }
  while (!templates_.roots().empty()) templates_.Release(*templates_.roots().back());
  active_.reset();
  current = nullptr;
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no Engine exists");
  return *current;
}

bool Engine::Exists() {
  return current != nullptr;
}

void Engine::AddSystem(EngineSystem* system) {
  systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::Run(int frames) {
  for (int i = 0; i < frames; ++i) Tick();
}

void Engine::Tick() {
  std::int64_t start = NowNanos();
  inFrame_ = true;

  for (EngineSystem* s : systems_) s->PollInput();

  float real = options_.fixedDeltaTime;
  if (real <= 0.0f) {
    real = lastTickNanos_ == 0 ? 1.0f / 60.0f : static_cast<float>((start - lastTickNanos_) * 1e-9);
    real = std::min(real, 0.1f);
  }
  lastTickNanos_ = start;
  Time::unscaledDeltaTime = real;
  Time::deltaTime = real * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::unscaledTime += real;
  ++Time::frameCount;

  RunStarts();
  for (EngineSystem* s : systems_) s->Simulate(Time::deltaTime);
  RunUpdates(false);
  RunRoutines();
  RunUpdates(true);
  for (EngineSystem* s : systems_) s->Render();
  EndOfFrame();

  inFrame_ = false;
  lastFrameSeconds_ = (NowNanos() - start) * 1e-9;
}

// ---- lifecycle lists

void Engine::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

namespace {

// Closing up renumbers every component after the first hole, which touches each one's memory: a
// crowd where a few die every frame would pay that every frame, while holes are cheap to skip.
// The order of the rest stays as it was.
void CloseUp(std::vector<Component*>& list, int Component::*slot, std::size_t& holes) {
  std::size_t out = 0;
  for (Component* c : list)
    if (c) {
      c->*slot = static_cast<int>(out);
      list[out++] = c;
    }
  list.resize(out);
  holes = 0;
}

}

void Engine::RegisterUpdates(Component& c) {
  const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(c)));
  // Into a full list with holes: closed up rather than grown, so that a steady come and go of
  // components allocates nothing.
  auto add = [&](std::vector<Component*>& list, int Component::*slot, std::size_t& holes) {
    if (list.size() == list.capacity() && holes > 0 && !walkingUpdates_) CloseUp(list, slot, holes);
    c.*slot = static_cast<int>(list.size());
    list.push_back(&c);
  };
  if ((!type || type->hasUpdate) && c.updateSlot_ < 0) add(updates_, &Component::updateSlot_, updateHoles_);
  if ((!type || type->hasLateUpdate) && c.lateUpdateSlot_ < 0)
    add(lateUpdates_, &Component::lateUpdateSlot_, lateUpdateHoles_);
}

void Engine::UnregisterUpdates(Component& c) {
  if (c.updateSlot_ >= 0) {
    updates_[c.updateSlot_] = nullptr;
    ++updateHoles_;
  }
  if (c.lateUpdateSlot_ >= 0) {
    lateUpdates_[c.lateUpdateSlot_] = nullptr;
    ++lateUpdateHoles_;
  }
  c.updateSlot_ = c.lateUpdateSlot_ = -1;
}

void Engine::RunStarts() {
  // Starts queued by these Start calls wait for the next pass. The two lists trade places and
  // keep their capacity, so a steady stream of starts does not allocate.
  startingNow_.swap(startQueue_);
  for (const Ref<Component>& ref : startingNow_) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    c->startQueued_ = false;
    // Switched off before its first frame: it starts when it is next enabled.
    if (!c->onEnableCalled_) continue;
    c->started_ = true;
    c->Start();
    if (c->onEnableCalled_) RegisterUpdates(*c);
  }
  startingNow_.clear();
}

void Engine::RunUpdates(bool late) {
  std::vector<Component*>& list = late ? lateUpdates_ : updates_;
  std::size_t& holes = late ? lateUpdateHoles_ : updateHoles_;
  if (holes > 0 && holes * 4 >= list.size())
    CloseUp(list, late ? &Component::lateUpdateSlot_ : &Component::updateSlot_, holes);
  struct Walk {
    bool& walking;
    bool was = walking;
    explicit Walk(bool& w) : walking(w) { walking = true; }
    ~Walk() { walking = was; }
  } walk(walkingUpdates_);
  // The list may grow while it is walked (components enabled by others); holes are skipped.
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c) continue;
    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
}

// ---- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  unsigned long long id = nextRoutineId_++;
  h.resume();
  if (h.done()) {
    h.destroy();
    return {id};
  }
  routines_.push_back({id, Ref<Component>(&owner), h});
  return {id};
}

void Engine::StopRoutine(RoutineHandle handle) {
  for (auto& entry : routines_)
    if (entry.id == handle.id) entry.owner = nullptr;
}

void Engine::StopRoutinesOf(const Component& owner) {
  for (auto& entry : routines_)
    if (entry.owner == &owner) entry.owner = nullptr;
}

bool Engine::Resume(RoutineEntry& entry) {
  RoutineWait& wait = entry.coroutine.promise().wait;
  if (wait.frame == Time::frameCount) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::Scaled:
      wait.remaining -= Time::deltaTime;
      if (wait.remaining > 1e-6) return false;
      break;
    case RoutineWait::Kind::Realtime:
      wait.remaining -= Time::unscaledDeltaTime;
      if (wait.remaining > 1e-6) return false;
      break;
    case RoutineWait::Kind::Condition:
      if (!wait.condition()) return false;
      break;
    case RoutineWait::Kind::NextFrame:
    case RoutineWait::Kind::None:
      break;
  }
  wait = {};
  entry.coroutine.resume();
  return true;
}

void Engine::RunRoutines() {
  // Routines started while this runs are appended and first tested next frame.
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A stopped routine's owner was cleared; so was a destroyed one's.
    if (!routines_[i].owner) continue;
    Routine::Handle h = routines_[i].coroutine;
    if (h.done()) continue;
    Resume(routines_[i]);
  }
  std::erase_if(routines_, [](RoutineEntry& entry) {
    bool finished = !entry.owner || entry.coroutine.done();
    if (finished) entry.coroutine.destroy();
    return finished;
  });
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed with an unknown exception");
  }
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
  return Engine::Current().StartRoutine(owner, std::move(routine));
}
void StopRoutine(RoutineHandle handle) {
  Engine::Current().StopRoutine(handle);
}
void StopAllRoutines(Component& owner) {
  Engine::Current().StopRoutinesOf(owner);
}

// ---- destruction

void Engine::Destroy(SceneObject& object, float delaySeconds) {
  if (delaySeconds <= 0.0f) object.destroyRequested_ = true;
  destroyQueue_.push_back({Ref<SceneObject>(&object), nullptr, Time::time + std::max(0.0f, delaySeconds)});
}

void Engine::Destroy(Component& component) {
  destroyQueue_.push_back({nullptr, Ref<Component>(&component), Time::time});
}

void Engine::DestroyNow(SceneObject& object) {
  object.destroyRequested_ = true;
  bool was = object.activeInHierarchy_;
  object.RefreshActiveInHierarchy(false);
  if (was) Lifecycle::Deactivate(object);
  Lifecycle::Destroying(object);
  std::unique_ptr<SceneObject> owned = object.ReleaseFromParent();
  owned.reset();
}

void Engine::DestroyNow(Component& c) {
  if (c.onEnableCalled_) {
    Lifecycle::Disable(c);
    StopRoutinesOf(c);
  }
  if (!c.destroyed_) {
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
  }
  SceneObject& owner = c.object();
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Engine::KeepAcrossScenes(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == &persistent_ || !root->scene_) return;
  std::unique_ptr<SceneObject> owned = root->scene_->Release(*root);
  persistent_.Adopt(std::move(owned));
}

// ---- instantiate

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent,
                                 const std::pair<glm::vec3, glm::quat>* pose) {
  // The copy is built detached, so that nothing runs before its references are remapped.
  auto copy = std::make_unique<SceneObject>(original.name + "(Clone)");
  // The engine's map is lent out and given back before anything of the copy runs (its Awake
  // may instantiate again), so copies reuse one map's capacity.
  RefRemap remap = std::move(remapScratch_);
  remap.Clear();
  CloneInto(original, *copy, remap);
  RemapTree(*copy, remap);
  remapScratch_ = std::move(remap);
  SceneObject& ref = *copy;
  if (pose) {
    Transform& t = copy->transform();
    t.SetLocalPosition(parent ? parent->InverseTransformPoint(pose->first) : pose->first);
    t.SetLocalRotation(parent ? glm::inverse(parent->rotation()) * pose->second : pose->second);
  }
  if (parent)
    parent->object().AdoptChild(std::move(copy));
  else
    active_->Adopt(std::move(copy));
  return ref;
}

// ---- scenes

void Engine::LoadScene(const std::string& name) {
  // Always at the end of a frame: the caller (a button's handler, say) may belong to the scene.
  syncLoad_ = name;
}

void Engine::LoadSceneNow(const std::string& name) {
  if (!sceneSource_) throw std::logic_error("no scene source");
  ReplaceActiveScene(name, sceneSource_->Prepare(name));
}

AsyncOp Engine::LoadSceneAsync(const std::string& name) {
  if (!sceneSource_) throw std::logic_error("no scene source");
  AsyncOp op;
  SceneSource* source = sceneSource_;
  loads_.push_back(
      {name, op.state(), std::async(std::launch::async, [source, name] { return source->Prepare(name); })});
  return op;
}

void Engine::ReplaceActiveScene(const std::string& name, const std::shared_ptr<void>& prepared) {
  for (EngineSystem* s : systems_) s->BeforeSceneUnload();
  while (!active_->roots().empty()) DestroyNow(*active_->roots().back());
  active_ = std::make_unique<Scene>(name, Scene::Kind::Active);
  sceneSource_->Build(prepared, *active_);
}

void Engine::EndOfFrame() {
  // Destructions that are due; OnDestroy may queue more, which are taken in the same pass.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    if (destroyQueue_[i].dueTime > Time::time + 1e-9) continue;
    PendingDestroy entry = destroyQueue_[i];
    destroyQueue_[i].dueTime = -1;  // taken
    if (SceneObject* o = entry.object.get())
      DestroyNow(*o);
    else if (Component* c = entry.component.get())
      DestroyNow(*c);
  }
  std::erase_if(destroyQueue_,
                [](const PendingDestroy& p) { return p.dueTime < 0 || (!p.object && !p.component); });

  if (syncLoad_) {
    std::string name = *syncLoad_;
    syncLoad_.reset();
    LoadSceneNow(name);
    return;
  }
  if (!loads_.empty()) {
    AsyncLoad& load = loads_.front();
    // With a fixed frame time a run must not depend on how fast the worker reads the scene: the
    // frame waits for it, so the scene changes in the same frame on every machine.
    if (deterministic()) load.prepared.wait();
    if (load.prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      load.state->progress = 0.9f;
      if (load.state->allowSceneActivation) {
        AsyncLoad taken = std::move(load);
        loads_.erase(loads_.begin());
        ReplaceActiveScene(taken.name, taken.prepared.get());
        taken.state->progress = 1.0f;
        taken.state->done = true;
      }
    }
  }
}

// ---- finding

SceneObject* Engine::Find(std::string_view path) const {
  if (SceneObject* o = active_->Find(path)) return o;
  return persistent_.Find(path);
}

std::size_t Engine::objectCount() const {
  std::size_t n = 0;
  for (const Scene* scene : {static_cast<const Scene*>(active_.get()), &persistent_})
    for (const auto& root : scene->roots()) n += CountObjects(*root);
  return n;
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
  return Engine::Current().Instantiate(original, parent);
}

SceneObject& Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                         Transform* parent) {
  std::pair<glm::vec3, glm::quat> pose{position, rotation};
  return Engine::Current().Instantiate(original, parent, &pose);
}

void Destroy(SceneObject& object, float delaySeconds) {
  Engine::Current().Destroy(object, delaySeconds);
}
void Destroy(Component& component) {
  Engine::Current().Destroy(component);
}
void KeepAcrossScenes(SceneObject& object) {
  Engine::Current().KeepAcrossScenes(object);
}
SceneObject* Find(std::string_view path) {
  return Engine::Current().Find(path);
}

}
