#include "progression/MusicPlayer.h"

#include <algorithm>

#include "arena/EnemyController.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

using namespace ember;

EMBER_COMPONENT(MusicPlayer);

namespace {
[[maybe_unused]] const bool piecesNeeded = [] {
  for (const char* piece : {MusicPlayer::kCalm, MusicPlayer::kArena, MusicPlayer::kHeavy})
    Content::AddNeededFile(std::string("resources/") + piece + ".score.json", "MusicPlayer");
  return true;
}();
}

namespace {

/// Seconds for the frozen run's quieter level to come and go.
constexpr float kFreezeFade = 0.3f;

}

std::string_view MusicPlayer::PieceFor(std::string_view scene) {
  if (scene == "Title" || scene == "Hub") return kCalm;
  if (scene == "Main") return kArena;
  return {};
}

std::string_view MusicPlayer::HeavyLayerFor(std::string_view scene) {
  return scene == "Main" ? kHeavy : std::string_view();
}

void MusicPlayer::Awake() {
  // Every piece starts rendering now, on workers, so a scene change finds its piece ready. A
  // piece the store lacks is said now, not only when the scene that plays it comes.
  for (const char* path : {kCalm, kArena, kHeavy}) {
    const MusicLoad load = MusicLoad::Start(path);
    if (!load.isDone()) continue;
    try {
      load.Take();
    } catch (const ContentError& e) {
      Log::Error(e.what());
    }
  }
}

void MusicPlayer::Update() {
  const std::string& scene = Engine::Current().activeScene().name();
  if (scene != scene_) Enter(scene);
  StartWhenRendered();

  if (!heavy_.path.empty()) {
    const int alive = EnemyController::activeCount();
    if (alive > kHeavyOn) heavyWanted_ = true;
    if (alive < kHeavyOff) heavyWanted_ = false;
    heavy_.target = heavyWanted_ ? 1.0f : 0.0f;
  }

  const float dt = Time::unscaledDeltaTime;
  const float frozenTarget = Time::timeScale == 0.0f ? kFrozenLevel : 1.0f;
  const float step = dt / kFreezeFade * (1.0f - kFrozenLevel);
  frozen_ = frozen_ < frozenTarget ? std::min(frozen_ + step, frozenTarget)
                                   : std::max(frozen_ - step, frozenTarget);

  Fade(piece_, dt, frozen_);
  Fade(heavy_, dt, frozen_);
  for (Layer& layer : leaving_) Fade(layer, dt, frozen_);
  std::erase_if(leaving_, [](const Layer& layer) {
    if (layer.level > 0.0f && AudioOutput::Current().IsPlaying(layer.voice)) return false;
    AudioOutput::Current().Stop(layer.voice);
    return true;
  });
}

void MusicPlayer::OnDestroy() {
  AudioOutput& output = AudioOutput::Current();
  for (const Layer* layer : {&piece_, &heavy_}) output.Stop(layer->voice);
  for (const Layer& layer : leaving_) output.Stop(layer.voice);
}

void MusicPlayer::Enter(std::string_view scene) {
  scene_ = scene;
  const std::string_view piece = PieceFor(scene);
  // The title and the hub share their piece, and a restarted run keeps its own: it plays on.
  if (piece == piece_.path) return;
  for (Layer* layer : {&piece_, &heavy_})
    if (layer->voice) {
      layer->target = 0.0f;
      layer->seconds = kSceneFade;
      leaving_.push_back(std::move(*layer));
    }
  piece_ = Layer{};
  heavy_ = Layer{};
  heavyWanted_ = false;
  if (piece.empty()) return;
  piece_.path = piece;
  piece_.load = MusicLoad::Start(piece_.path);
  piece_.target = 1.0f;
  if (const std::string_view heavy = HeavyLayerFor(scene); !heavy.empty()) {
    heavy_.path = heavy;
    heavy_.load = MusicLoad::Start(heavy_.path);
    heavy_.seconds = kLayerFade;
  }
}

void MusicPlayer::StartWhenRendered() {
  if (piece_.path.empty() || piece_.voice) return;
  // With a fixed frame time a run must not depend on how fast the worker was.
  if (Engine::Current().deterministic()) {
    piece_.load.Wait();
    heavy_.load.Wait();
  }
  if (!piece_.load.isDone() || (heavy_.load.valid() && !heavy_.load.isDone())) return;
  // Both layers start in one frame, silent, and fade from there: the same start and the same
  // length keep them in time for as long as they loop.
  AudioOutput& output = AudioOutput::Current();
  const AudioClip piece = piece_.load.Take();
  const AudioClip heavy = heavy_.load.Take();
  piece_.voice = output.Play(piece, 0.0f, 1.0f, true, AudioBus::Music);
  if (heavy) heavy_.voice = output.Play(heavy, 0.0f, 1.0f, true, AudioBus::Music);
}

void MusicPlayer::Fade(Layer& layer, float dt, float gain) {
  if (!layer.voice) return;  // still rendering: its fade starts with its sound
  const float step = layer.seconds > 0.0f ? dt / layer.seconds : 1.0f;
  layer.level = layer.level < layer.target ? std::min(layer.level + step, layer.target)
                                           : std::max(layer.level - step, layer.target);
  AudioOutput::Current().SetVolume(layer.voice, layer.level * gain);
}
