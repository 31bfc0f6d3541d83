// Time to render each shipped piece of music from its score (the work a music load does on its
// worker thread): it must stay far from what a frame could take, which is why it is not done on
// the main thread.
//
//   build/bench/music_bench

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/audio/Score.h"
#include "platform/content/Content.h"

namespace {

void RenderPiece(benchmark::State& state, const char* path) {
  ember::Content content(ember::Content::DefaultRoot());
  const std::string label = std::string("resources/") + path + ".score.json";
  const auto file = content.ResolveResource(path, {".score.json"});
  const ember::Score score = ember::ReadScore(ember::Content::ReadJsonFile(*file, label), label);
  for (auto _ : state) benchmark::DoNotOptimize(ember::RenderScore(score));
  state.counters["seconds of music"] = static_cast<double>(score.length()) / ember::kAudioSampleRate;
}

}

BENCHMARK_CAPTURE(RenderPiece, Calm, "Music/Calm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderPiece, Arena, "Music/Arena")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderPiece, ArenaHeavy, "Music/ArenaHeavy")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
