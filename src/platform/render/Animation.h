#pragma once
// Animation players: clips of sprites, the Animator with parameters and transitions, and the
// pixel-character kit that plays clips by a word. Times are seconds.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ember {

/// A named sequence of sprites shown at `fps` frames per second.
struct AnimationClip {
  std::string name;
  std::vector<Sprite> frames;
  float fps = 8.0f;
  /// False: the last frame stays once reached.
  bool loop = true;

  template <class V>
  void Reflect(V& v) {
    v("name", name);
    v("frames", frames);
    v("fps", fps, Above(0, 1000));
    v("loop", loop);
  }

  /// Frame shown `seconds` after the clip started (0 for an empty clip).
  int FrameAt(double seconds) const;
  /// True once a non-looping clip has reached its last frame's end.
  bool FinishedAt(double seconds) const;
};

/// A rule of an Animator: while `parameter` equals `equals` (bools are 0 and 1), the clip `to`
/// plays, when the current clip is `from` (any clip when `from` is empty).
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string parameter;
  int equals = 1;

  template <class V>
  void Reflect(V& v) {
    v("from", from);
    v("to", to);
    v("parameter", parameter);
    v("equals", equals);
  }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };
/// Content names: "Normal", "UnscaledTime".
inline std::span<const char* const> EnumNamesOf(AnimatorUpdateMode) {
  static constexpr const char* names[] = {"Normal", "UnscaledTime"};
  return names;
}

/// Plays named clips on its object's SpriteRenderer. Parameters (bools and integers, set by the
/// game) choose clips through the transitions, checked in order in LateUpdate, after the game's
/// Update has set them. Normal mode advances in scaled time (frozen while timeScale is 0);
/// UnscaledTime advances in real frame time (menus shown while the game is paused).
class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::vector<AnimatorTransition> transitions;
  /// Played when first enabled (empty: the first clip).
  std::string defaultClip;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  /// Multiplies the clips' fps.
  float speed = 1.0f;

  template <class V>
  void Reflect(V& v) {
    v("clips", clips);
    v("transitions", transitions);
    v("defaultClip", defaultClip);
    v("updateMode", updateMode);
    v("speed", speed, AtLeast(0, 100));
  }
  /// The default clip and the transitions' clips are among `clips`.
  std::optional<FieldProblem> CheckFields() const;

  void OnEnable() override;
  void LateUpdate() override;

  /// Switches to clip `name` from its first frame; playing the current clip again restarts it
  /// only once it has finished. False (and nothing changes) when there is no such clip.
  bool Play(std::string_view name);
  void SetBool(const std::string& name, bool value) { parameters_[name] = value ? 1 : 0; }
  bool GetBool(const std::string& name) const { return GetInteger(name) != 0; }
  void SetInteger(const std::string& name, int value) { parameters_[name] = value; }
  /// 0 for a parameter never set.
  int GetInteger(const std::string& name) const;

  /// Name of the clip playing, empty before the first.
  const std::string& currentClip() const;
  int frameIndex() const;
  /// Seconds into the current clip (speed applied).
  double clipTime() const { return time_; }
  bool isFinished() const;

 private:
  void Apply();
  int current_ = -1;
  double time_ = 0.0;
  std::unordered_map<std::string, int> parameters_;
  std::string lastMissing_;
};

/// The pixel-character kit: a character's named clips, played by a word. Play("run") plays every
/// clip whose name contains "run" in any letter case ("Run", "run_sword"), each on its own
/// renderer (the object's SpriteRenderer when none is named). Steps in Update.
class PixelCharacter : public Component {
 public:
  struct Clip : AnimationClip {
    /// Where this clip shows; null: the SpriteRenderer on the character's object.
    Ref<SpriteRenderer> renderer;

    template <class V>
    void Reflect(V& v) {
      AnimationClip::Reflect(v);
      v("renderer", renderer);
    }
  };

  std::vector<Clip> clips;
  /// Played when first enabled.
  std::string startWord = "idle";
  /// True: advances in real frame time, also while the game is paused.
  bool unscaledTime = false;

  template <class V>
  void Reflect(V& v) {
    v("clips", clips);
    v("startWord", startWord);
    v("unscaledTime", unscaledTime);
  }
  /// The start word plays some clip.
  std::optional<FieldProblem> CheckFields() const;

  void OnEnable() override;
  void Update() override;

  /// Plays the clips whose names contain `word` (ASCII letters compared without case). Calling
  /// it again with a word that matches the same clips keeps them going. False, with the current
  /// clips kept, when no clip matches.
  bool Play(std::string_view word);
  /// Name of the first clip playing, empty before the first Play.
  const std::string& currentClip() const;
  int frameIndex() const;

 private:
  void Apply();
  std::vector<int> playing_;
  std::vector<int> matches_;
  double time_ = 0.0;
};

/// Whether `text` contains `word`, ASCII letters compared without case.
bool ContainsIgnoringCase(std::string_view text, std::string_view word);

}
