// What the physics step does per frame in the arena's stress mode and in the bare baseline of
// the same number of bodies (bench/PhysicsBaseline): proxies, proxies moved in the broad phase
// (their fat bounds in the tree changed: taken out and put back in), bodies placed by the sync before the
// step, contacts, touching contacts and contact-filter calls, split by layer. Counts, not times: they do not
// depend on what else the machine is doing.
//
//   build/bench/physics_census [N] [frames]      defaults 10000 and 120, after 1800 warm-up frames
//   build/bench/physics_census N frames game|baseline
//                                                only that world's frames, without counting, for a
//                                                profiler: with EMBER_PERF_CONTROL naming the
//                                                control pipe of `perf record --control=fifo:...
//                                                -D -1`, only those frames are recorded

#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PhysicsBaseline.h"
#include "app/Runtime.h"
#include "app/StressMode.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/WorldState.h"
#include "platform/storage/Storage.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 1800;

/// The kind a fixture is counted under: its object's layer and whether it is a sensor, and the
/// body's type; for the baseline, one kind.
using Kind = std::string;

Kind KindOf(b2Fixture* f, bool game) {
  if (!game) return "body";
  const char* type = f->GetBody()->GetType() == b2_dynamicBody     ? "dynamic"
                     : f->GetBody()->GetType() == b2_kinematicBody ? "kinematic"
                                                                   : "static";
  auto* c = ember::ColliderOf(f);
  return ember::Layers::LayerToName(c->object().layer) + (f->IsSensor() ? " sensor " : " solid ") + type;
}

/// Counts the filter's calls by the pair of kinds, forwarding to the world's own filter.
struct CountingFilter final : b2ContactFilter {
  b2ContactFilter* inner = nullptr;
  bool game = true;
  std::map<std::pair<Kind, Kind>, std::pair<long long, long long>> calls;  // asked, allowed
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    bool ok = inner ? inner->ShouldCollide(a, b) : b2ContactFilter::ShouldCollide(a, b);
    Kind ka = KindOf(a, game), kb = KindOf(b, game);
    if (kb < ka) std::swap(ka, kb);
    auto& c = calls[{ka, kb}];
    ++c.first;
    if (ok) ++c.second;
    return ok;
  }
};

struct Census {
  long long frames = 0;
  std::map<Kind, long long> proxies, movedByStep, movedBySync, placedBySync;
  std::map<std::pair<Kind, Kind>, std::pair<long long, long long>> contacts;  // all, touching
  long long treeHeight = 0;
  double treeQuality = 0;
};

struct Snapshot {
  std::unordered_map<b2Fixture*, b2AABB> fat;
  std::unordered_map<b2Body*, b2Transform> pose;
};

/// Every proxy of the broad phase, by its fixture: the fat bounds it has in the tree.
struct ProxyWalk {
  const b2BroadPhase* broadPhase = nullptr;
  std::unordered_map<b2Fixture*, b2AABB>* out = nullptr;
  bool QueryCallback(int32 proxyId) {
    auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
    (*out)[proxy->fixture] = broadPhase->GetFatAABB(proxyId);
    return true;
  }
};

Snapshot Take(b2World& world) {
  Snapshot s;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) s.pose[b] = b->GetTransform();
  const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
  ProxyWalk walk{&broadPhase, &s.fat};
  b2AABB everything;
  everything.lowerBound.Set(-1e9f, -1e9f);
  everything.upperBound.Set(1e9f, 1e9f);
  broadPhase.Query(&walk, everything);
  return s;
}

bool Same(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound == b.lowerBound && a.upperBound == b.upperBound;
}

/// Fixtures whose fat bounds changed from `before` to now, and bodies whose pose changed.
void CountMoves(b2World& world, const Snapshot& before, bool game, std::map<Kind, long long>& moved,
                std::map<Kind, long long>* placed) {
  Snapshot now = Take(world);
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (!b->IsEnabled()) continue;  // parked: in no broad phase
    auto pose = before.pose.find(b);
    bool bodyPlaced = pose == before.pose.end() || !(pose->second.p == b->GetTransform().p);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      Kind k = KindOf(f, game);
      auto was = before.fat.find(f);
      auto is = now.fat.find(f);
      if (was == before.fat.end() || is == now.fat.end() || !Same(was->second, is->second)) ++moved[k];
      if (placed && bodyPlaced) ++(*placed)[k];
    }
  }
}

void Tally(b2World& world, bool game, Census& c) {
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->IsEnabled())
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++c.proxies[KindOf(f, game)];
  for (b2Contact* k = world.GetContactList(); k; k = k->GetNext()) {
    Kind a = KindOf(k->GetFixtureA(), game), b = KindOf(k->GetFixtureB(), game);
    if (b < a) std::swap(a, b);
    auto& e = c.contacts[{a, b}];
    ++e.first;
    if (k->IsTouching()) ++e.second;
  }
  c.treeHeight += world.GetTreeHeight();
  c.treeQuality += world.GetTreeQuality();
  ++c.frames;
}

void Print(const char* title, const Census& c, const CountingFilter& filter, int n) {
  double f = static_cast<double>(c.frames);
  std::printf("\n== %s (per frame, %lld frames)\n", title, c.frames);
  std::printf("tree height %.1f, quality %.2f\n", c.treeHeight / f, c.treeQuality / f);
  std::printf("%-34s %9s %11s %11s %11s\n", "fixtures", "proxies", "moved:step", "moved:sync", "placed:sync");
  long long proxies = 0, step = 0, sync = 0;
  for (const auto& [k, count] : c.proxies) {
    auto get = [&](const std::map<Kind, long long>& m) {
      auto it = m.find(k);
      return it == m.end() ? 0.0 : static_cast<double>(it->second) / f;
    };
    std::printf("%-34s %9.1f %11.1f %11.1f %11.1f\n", k.c_str(), count / f, get(c.movedByStep),
                get(c.movedBySync), get(c.placedBySync));
    proxies += count;
  }
  for (const auto& [k, count] : c.movedByStep) step += count;
  for (const auto& [k, count] : c.movedBySync) sync += count;
  std::printf("%-34s %9.1f %11.1f %11.1f\n", "all", proxies / f, step / f, sync / f);
  std::printf("%-56s %10s %10s %10s %10s\n", "pair", "filter", "allowed", "contacts", "touching");
  long long asked = 0, allowed = 0, all = 0, touching = 0;
  std::map<std::pair<Kind, Kind>, int> keys;
  for (const auto& [k, v] : filter.calls) keys[k];
  for (const auto& [k, v] : c.contacts) keys[k];
  for (const auto& [k, unused] : keys) {
    auto fc = filter.calls.count(k) ? filter.calls.at(k) : std::pair<long long, long long>{};
    auto cc = c.contacts.count(k) ? c.contacts.at(k) : std::pair<long long, long long>{};
    std::string name = k.first + " / " + k.second;
    std::printf("%-56s %10.1f %10.1f %10.1f %10.1f\n", name.c_str(), fc.first / f, fc.second / f,
                cc.first / f, cc.second / f);
    asked += fc.first, allowed += fc.second, all += cc.first, touching += cc.second;
  }
  std::printf("%-56s %10.1f %10.1f %10.1f %10.1f\n", "all", asked / f, allowed / f, all / f, touching / f);
  std::printf("per enemy-sized body (N = %d): moved %.3f, filter calls %.3f, contacts %.3f, touching %.3f\n",
              n, (step + sync) / f / n, asked / f / n, all / f / n, touching / f / n);
}

/// Tells a waiting profiler to start or stop recording.
void Profiler(const char* command) {
  if (const char* pipe = std::getenv("EMBER_PERF_CONTROL"))
    if (std::FILE* f = std::fopen(pipe, "w")) {
      std::fprintf(f, "%s\n", command);
      std::fclose(f);
    }
}

}

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 10000;
  int frames = argc > 2 ? std::atoi(argv[2]) : 120;
  std::string only = argc > 3 ? argv[3] : "";
  if (n < 1 || frames < 1 || (!only.empty() && only != "game" && only != "baseline")) {
    std::fprintf(stderr, "usage: physics_census [N] [frames] [game|baseline]\n");
    return 2;
  }
  bool count = only.empty();

  if (only != "baseline") {
    ember::Log::SetConsoleQuiet(true);
    auto data = std::filesystem::temp_directory_path() / "ember-arena-census";
    ember::SetDataDirectory(data);
    std::optional<app::Runtime> runtime(std::in_place);
    runtime->StartScene("Main");
    runtime->engine().Tick();
    if (!app::EnterStressMode(n)) {
      std::fprintf(stderr, "physics_census: the arena has no spawner\n");
      return 1;
    }
    for (int i = 0; i < kWarmupFrames; ++i) {
      app::StressStep();
      runtime->engine().Tick();
    }
    ember::PhysicsState& state = *ember::PhysicsState::Current();
    b2World& world = state.world;
    CountingFilter filter;
    filter.inner = &state;
    if (count) world.SetContactFilter(&filter);
    Census census;
    Profiler("enable");
    for (int i = 0; i < frames; ++i) {
      app::StressStep();
      if (!count) {
        runtime->engine().Tick();
        continue;
      }
      // The frame's own sync happens in the tick, after the start steps; syncing here first
      // splits what the sync places from what the step moves (a start step seldom moves a body).
      Snapshot beforeSync = Take(world);
      ember::PhysicsWorld::Current()->SyncTransforms();
      CountMoves(world, beforeSync, true, census.movedBySync, &census.placedBySync);
      Snapshot beforeStep = Take(world);
      runtime->engine().Tick();
      CountMoves(world, beforeStep, true, census.movedByStep, nullptr);
      Tally(world, true, census);
    }
    Profiler("disable");
    world.SetContactFilter(&state);
    if (count) Print("game", census, filter, n);
    runtime.reset();
    ember::SetDataDirectory({});
    std::filesystem::remove_all(data);
  }
  if (only == "game") return 0;

  bench::PhysicsBaseline baseline(n);
  for (int i = 0; i < kWarmupFrames; ++i) baseline.Step(kDt);
  b2World& world = baseline.world();
  CountingFilter filter;
  filter.game = false;
  if (count) world.SetContactFilter(&filter);
  Census census;
  Profiler("enable");
  for (int i = 0; i < frames; ++i) {
    if (!count) {
      baseline.Step(kDt);
      continue;
    }
    Snapshot before = Take(world);
    baseline.Step(kDt);
    CountMoves(world, before, false, census.movedByStep, nullptr);
    Tally(world, false, census);
  }
  Profiler("disable");
  if (count) Print("baseline", census, filter, n);
  return 0;
}
