#pragma once
// The game's music, on a hidden object that survives scene loads: a calm piece in the title and
// hub scenes, a driving piece in the arena, and over it a heavier layer that fades in while the
// swarm is large. The layer starts with the arena piece and has its length, so the two stay in
// time. A change of scene cross-fades (unscaled time, so a frozen run does not hold it up); a
// paused run keeps its music, quieter. Music plays on the music bus: the settings' music volume
// scales it (GameSettings), the effects volume does not.

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Score.h"
#include "ui/singletonMono.h"

class MusicPlayer : public singletonMono<MusicPlayer> {
 public:
  static constexpr const char* kCalm = "Music/Calm";
  static constexpr const char* kArena = "Music/Arena";
  static constexpr const char* kHeavy = "Music/ArenaHeavy";
  /// The heavy layer comes in above this many enemies alive and goes below kHeavyOff, so a swarm
  /// hovering round one number does not make it flicker.
  static constexpr int kHeavyOn = 150;
  static constexpr int kHeavyOff = 100;
  /// Seconds of unscaled time: a scene change's cross-fade, and the heavy layer's fade.
  static constexpr float kSceneFade = 0.8f;
  static constexpr float kLayerFade = 2.5f;
  /// Level of the music while the run is frozen (paused, or a level-up choice).
  static constexpr float kFrozenLevel = 0.5f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// The piece a scene plays ("" for none) and its heavy layer ("" for none).
  static std::string_view PieceFor(std::string_view scene);
  static std::string_view HeavyLayerFor(std::string_view scene);

  /// The voice of the piece playing now and of its heavy layer (0 while none sounds or while
  /// the piece is still being rendered).
  ember::VoiceId pieceVoice() const { return piece_.voice; }
  ember::VoiceId heavyVoice() const { return heavy_.voice; }
  /// The heavy layer's fade, 0 (out) ... 1 (in).
  float heavyLevel() const { return heavy_.level; }
  /// Whether the swarm has asked for the heavy layer.
  bool heavyWanted() const { return heavyWanted_; }

 private:
  /// One looping voice and its fade.
  struct Layer {
    std::string path;
    ember::MusicLoad load;
    ember::VoiceId voice = 0;
    float level = 0.0f;          // the fade now, 0 ... 1
    float target = 0.0f;         // where it is fading to
    float seconds = kSceneFade;  // a whole fade's length
  };

  void Enter(std::string_view scene);
  void StartWhenRendered();
  void Fade(Layer& layer, float dt, float gain);

  std::string scene_;
  Layer piece_;
  Layer heavy_;
  /// Pieces of earlier scenes, fading out; stopped once silent.
  std::vector<Layer> leaving_;
  bool heavyWanted_ = false;
  /// kFrozenLevel ... 1: lowered while the run's time stands still.
  float frozen_ = 1.0f;
};
