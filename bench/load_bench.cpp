// Time to build one object that carries a body and many colliders, as content builds it, for
// 1 000, 2 000 and 4 000 colliders: on the object itself, and on as many child objects. Loading
// should grow linearly, so the ratio of 4 000 to 1 000 should stay near 4.
//
//   build/bench/load_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

namespace {

using Json = nlohmann::ordered_json;

Json Collider(int i) {
  // Scattered over a few units so that the broad phase has real work, not one pile.
  return Json{{"type", "CircleCollider2D"}, {"radius", 0.3}, {"offset", {(i % 40) * 0.5, (i / 40) * 0.5}}};
}

Json Scene(int colliders, bool children) {
  Json body = {{"name", "Big"},
               {"components", Json::array({Json{{"type", "Rigidbody2D"}, {"gravityScale", 0}}})}};
  if (children) {
    body["children"] = Json::array();
    for (int i = 0; i < colliders; ++i)
      body["children"].push_back(Json{{"name", "Part" + std::to_string(i)}, {"components", Json::array({Collider(i)})}});
  } else {
    for (int i = 0; i < colliders; ++i) body["components"].push_back(Collider(i));
  }
  return Json{{"objects", Json::array({body})}};
}

// Seconds to build the scene and run one frame (the first step finds the new contacts), the
// best of three.
double TimeLoad(int colliders, bool children) {
  Json scene = Scene(colliders, children);
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    app::Runtime runtime;
    auto start = std::chrono::steady_clock::now();
    runtime.content().BuildFromJson(scene, "bench", runtime.engine().activeScene());
    runtime.engine().Run(1);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}

int main() {
  ember::SetDataDirectory(std::filesystem::temp_directory_path() / "ember-load-bench");
  ember::Log::SetLevel(ember::LogLevel::Warning);
  std::printf("%-22s %10s %10s %10s %14s\n", "colliders", "1000 (s)", "2000 (s)", "4000 (s)", "4000 / 1000");
  for (bool children : {false, true}) {
    std::vector<double> t;
    for (int n : {1000, 2000, 4000}) t.push_back(TimeLoad(n, children));
    std::printf("%-22s %10.3f %10.3f %10.3f %14.2f\n", children ? "on child objects" : "on the body's object",
                t[0], t[1], t[2], t[2] / t[0]);
  }
  return 0;
}
