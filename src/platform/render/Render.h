#pragma once
// The render module: sprites, the components that draw them (SpriteRenderer, LineRenderer,
// ParticleEffect), the animation players (Animator, PixelCharacter), the camera and the draw
// list. Nothing here touches a platform: every component simulates headless, and a backend
// (platform/sdl) turns the draw list of each frame into pixels.
//
// Units: positions and sizes are world units, y up. A sprite's pixelsPerUnit says how many of
// its texels span one world unit; the camera's orthographicSize is half the view height in world
// units. Times are seconds. Colours multiply the sprite's texels channel by channel.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"

namespace ember {

// ---- sprites

/// The shared, immutable data of a sprite.
struct SpriteData {
  /// Store path ("Art/Heroes/hero1:run0"); empty for sprites made in code.
  std::string path;
  /// The file it was read from (a backend decodes a .png's texels from it).
  std::string file;
  /// Size in texels.
  int width = 0, height = 0;
  float pixelsPerUnit = 32.0f;
  /// The point the sprite is placed by, as a fraction of its size; (0, 0) is the lower-left corner.
  glm::vec2 pivot{0.5f};
  /// Texels at the left, bottom, right and top edges that keep their size when a UI Image
  /// stretches the sprite (nine-slice frames of panels and buttons); all 0 for none.
  glm::vec4 border{0.0f};
  /// width × height texels, 4 bytes each in the order R, G, B, A, top row first. Empty for a
  /// .png: the backend decodes those itself.
  std::vector<std::uint8_t> rgba;
};

/// A handle to sprite data, shared by every copy. Cheap to copy; null by default.
///
/// The resource store holds sprites as .pix files (texel grids with a palette, see ParsePix) and
/// as .png files. "Art/Heroes/hero1" names the file's sprite (the first frame of a .pix with
/// frames); "Art/Heroes/hero1:run2" names one frame of it. Files are read once and shared.
class Sprite {
 public:
  static constexpr std::string_view kRefPrefix = "sprite:";

  Sprite() = default;
  /// The sprite at store `path` of Content::Current(). On failure returns a null sprite and
  /// sets `error` to a message naming the path (and the file, row and column for bad texels).
  static Sprite FromStore(std::string_view path, std::string& error);
  /// A sprite made in code from `rgba` (width × height × 4 bytes, top row first).
  static Sprite FromPixels(int width, int height, std::vector<std::uint8_t> rgba, float pixelsPerUnit = 32.0f,
                           glm::vec2 pivot = glm::vec2(0.5f));
  /// Wraps parsed data (used by the .pix reader).
  static Sprite FromData(std::shared_ptr<const SpriteData> data) { return Sprite(std::move(data)); }
  /// Forgets the files read so far (tests that rewrite a file under the same name).
  static void ClearStoreCache();

  std::string path() const { return data_ ? data_->path : std::string(); }
  explicit operator bool() const { return data_ != nullptr; }
  /// Same shared data.
  bool operator==(const Sprite& other) const { return data_ == other.data_; }

  int width() const { return data_ ? data_->width : 0; }
  int height() const { return data_ ? data_->height : 0; }
  float pixelsPerUnit() const { return data_ ? data_->pixelsPerUnit : 32.0f; }
  glm::vec2 pivot() const { return data_ ? data_->pivot : glm::vec2(0.5f); }
  /// Left, bottom, right, top, in texels.
  glm::vec4 border() const { return data_ ? data_->border : glm::vec4(0.0f); }
  bool hasBorder() const { return border() != glm::vec4(0.0f); }
  /// Size in world units: texels over pixelsPerUnit.
  glm::vec2 size() const;
  /// The texel at (x, y), y counted from the top row, as RGBA; transparent outside or for a .png.
  Color TexelAt(int x, int y) const;
  /// Null for a null sprite.
  const SpriteData* data() const { return data_.get(); }
  const std::shared_ptr<const SpriteData>& shared() const { return data_; }

 private:
  explicit Sprite(std::shared_ptr<const SpriteData> data) : data_(std::move(data)) {}
  std::shared_ptr<const SpriteData> data_;
};

/// Canvas units that one world unit of a sprite spans when a UI Image draws it nine-sliced: a
/// border texel is 100 / pixelsPerUnit canvas units (a panel at 25 texels per unit shows its
/// frame at 4 canvas units, 2 screen pixels, per texel on the 1080-wide reference canvas).
inline constexpr float kCanvasUnitsPerSpriteUnit = 100.0f;

/// The frames of one .pix file in file order. A file with "rows" has one frame named "".
struct PixSheet {
  struct Frame {
    std::string name;
    Sprite sprite;
  };
  std::vector<Frame> frames;
  /// The frame called `name`, or a null sprite.
  Sprite Find(std::string_view name) const;
};

/// Reads the text of a .pix file. `label` names the file in errors ("Art/Heroes/hero1.pix") and
/// `storePath` is the sprites' path prefix ("Art/Heroes/hero1"). On failure returns false with
/// `error` naming the label, the frame, and the 1-based row and column of a bad texel.
///
/// A .pix file is a JSON object:
///   {
///     "pixelsPerUnit": 16,               texels per world unit (default 32)
///     "pivot": [0.5, 0],                 placement point as a fraction of the size (default centre)
///     "border": [4, 4, 4, 4],            nine-slice edges in texels: left, bottom, right, top
///     "palette": { ".": "transparent", "k": "#2b1d2e", "s": "#f2c18d", "g": "#ffd54a80" },
///     "rows": [ "..kk..", ".kssk.", ... ]                   one sprite, or
///     "frames": { "idle0": [ "..kk..", ... ], "run0": [ ... ] }   named sprites, in order
///   }
/// Each palette key is one ASCII character; its value is "#rrggbb", "#rrggbbaa" or
/// "transparent". Every row of a grid has the same number of characters and every character is
/// a palette key. Frames of one file may differ in size.
bool ParsePix(std::string_view text, const std::string& label, const std::string& storePath, PixSheet& out,
              std::string& error);

// ---- drawing components

enum class SpriteDrawMode { Simple, Tiled };
/// Content names: "Simple", "Tiled".
inline std::span<const char* const> EnumNamesOf(SpriteDrawMode) {
  static constexpr const char* names[] = {"Simple", "Tiled"};
  return names;
}

/// A sprite placed by its object's transform (position, rotation, scale), as the screen's plane
/// sees it: a turn about Z turns the sprite, a half turn about X or Y mirrors it (as a negative
/// scale does), a turn that shows it edge on narrows it.
/// Tiled: the sprite repeats, at its own texel size, across a rectangle of `size` world units
/// (before the transform's scale) placed by the sprite's pivot; tiles start at its lower-left
/// corner. A map's floor is one Tiled renderer.
class SpriteRenderer : public Component {
 public:
  Sprite sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  /// Higher orders draw later, on top; equal orders draw in hierarchy order.
  int sortingOrder = 0;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// Tiled only: the rectangle covered, in world units before scaling.
  glm::vec2 size{1.0f};

  template <class V>
  void Reflect(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
    v("sortingOrder", sortingOrder);
    v("drawMode", drawMode);
    v("size", size);
  }

  /// The drawn rectangle's size in world units before scaling.
  glm::vec2 localSize() const;
};

/// A polyline of world (or local) points with a width and a colour that run from the first
/// point to the last, drawn as a triangle strip with mitred joints.
class LineRenderer : public Component {
 public:
  std::vector<glm::vec3> positions;
  /// Width in world units at the first and the last point, linear in between by length.
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  /// False: positions are in the object's local space and move with it.
  bool useWorldSpace = true;
  /// Joins the last point back to the first.
  bool loop = false;
  int sortingOrder = 0;

  template <class V>
  void Reflect(V& v) {
    v("positions", positions);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("sortingOrder", sortingOrder);
  }

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// New points are at the origin.
  void SetPositionCount(int count);
  /// Index outside 0 ... positionCount - 1 does nothing (reads the origin).
  void SetPosition(int index, glm::vec3 position);
  glm::vec3 GetPosition(int index) const;
  /// The points in world units.
  std::vector<glm::vec2> WorldPoints() const;
};

/// One vertex of a coloured triangle list, in world units.
struct ColorVertex {
  glm::vec2 position{0.0f};
  Color color;
};
/// The triangles (three vertices each) that draw `line`; empty with fewer than two points.
std::vector<ColorVertex> LineTriangles(const LineRenderer& line);

/// A simple particle system: particles leave the object's position (within shapeRadius) in a
/// cone of directions, move, fall with gravity, and change size and colour over their life.
/// Simulated in scaled time in Update (frozen while Time::timeScale is 0), headless too.
class ParticleEffect : public Component {
 public:
  struct Particle {
    glm::vec2 position{0.0f};  // world units (relative to the object when not worldSpace)
    glm::vec2 velocity{0.0f};  // world units per second
    float age = 0.0f;          // seconds
    float lifetime = 1.0f;     // seconds
  };

  /// Starts playing each time the component is enabled.
  bool playOnAwake = true;
  /// Emits until Stop(); otherwise emits for `duration` seconds per Play().
  bool looping = true;
  float duration = 1.0f;
  /// Particles per second while emitting.
  float emissionRate = 10.0f;
  /// Particles emitted at once by each Play().
  int burstCount = 0;
  /// Seconds each particle lives, drawn uniformly in [x, y].
  glm::vec2 lifetime{1.0f, 1.0f};
  /// Initial speed in world units per second, drawn uniformly in [x, y].
  glm::vec2 speed{1.0f, 2.0f};
  /// Centre of the cone of directions, degrees counter-clockwise from +x, and its full width.
  float directionDegrees = 90.0f;
  float spreadDegrees = 360.0f;
  /// Particles start within this distance of the object's position.
  float shapeRadius = 0.0f;
  /// Acceleration in world units per second squared.
  glm::vec2 gravity{0.0f};
  /// Diameter in world units at birth and at death, linear in between.
  float startSize = 0.2f;
  float endSize = 0.0f;
  Color startColor = Color::White();
  Color endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  /// Live particles never exceed this; emission waits for room.
  int maxParticles = 200;
  /// True: particles stay where they were emitted when the object moves.
  bool worldSpace = true;
  /// Null: a soft round dot.
  Sprite sprite;
  int sortingOrder = 0;
  /// Destroys the object once a non-looping play has finished and its last particle died.
  bool destroyWhenFinished = false;

  template <class V>
  void Reflect(V& v) {
    v("playOnAwake", playOnAwake);
    v("looping", looping);
    v("duration", duration);
    v("emissionRate", emissionRate);
    v("burstCount", burstCount);
    v("lifetime", lifetime);
    v("speed", speed);
    v("directionDegrees", directionDegrees);
    v("spreadDegrees", spreadDegrees);
    v("shapeRadius", shapeRadius);
    v("gravity", gravity);
    v("startSize", startSize);
    v("endSize", endSize);
    v("startColor", startColor);
    v("endColor", endColor);
    v("maxParticles", maxParticles);
    v("worldSpace", worldSpace);
    v("sprite", sprite);
    v("sortingOrder", sortingOrder);
    v("destroyWhenFinished", destroyWhenFinished);
  }

  void OnEnable() override;
  void Update() override;

  /// Starts emitting (again) and emits the burst.
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  /// Emits `count` particles now (within maxParticles).
  void Emit(int count);
  /// Advances the particles by `seconds` (Update calls it with Time::deltaTime).
  void Simulate(float seconds);

  bool isEmitting() const { return emitting_; }
  /// Emitting, or particles still alive.
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }
  /// A particle's world position, diameter and colour now.
  glm::vec2 WorldPosition(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

 private:
  float Draw(glm::vec2 range);

  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool played_ = false;
  float emitTime_ = 0.0f;     // seconds emitted in this play
  float emitCarry_ = 0.0f;    // fraction of a particle owed by the emission rate
  std::uint64_t random_ = 0;  // its own sequence: effects never shift the game's random draws
};

// ---- animation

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
    v("fps", fps);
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
    v("speed", speed);
  }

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

// ---- camera and draw list

/// What a camera sees, as plain numbers: the mapping from world units to screen pixels.
/// Screen pixels: origin at the top-left corner, y down.
struct CameraView {
  glm::vec2 center{0.0f};
  float orthographicSize = 7.5f;
  glm::vec2 viewport{540.0f, 960.0f};
  Color backgroundColor = {0.10f, 0.07f, 0.09f, 1.0f};

  /// Screen pixels per world unit: the view height spans 2 × orthographicSize.
  float pixelsPerUnit() const { return viewport.y / (2.0f * orthographicSize); }
  glm::vec2 WorldToScreen(glm::vec2 world) const;
  glm::vec2 ScreenToWorld(glm::vec2 pixels) const;
  /// Half the visible width and height in world units.
  glm::vec2 halfExtent() const;
};

/// An orthographic camera looking down -z at its object's position (its rotation is not used).
/// The first enabled camera on an active object draws the world.
class Camera : public Component {
 public:
  /// Half the view height in world units (7.5 shows 15 units on a portrait screen).
  float orthographicSize = 7.5f;
  Color backgroundColor = {0.10f, 0.07f, 0.09f, 1.0f};

  template <class V>
  void Reflect(V& v) {
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
  }

  /// The first enabled camera on an active object of the active scene, then the persistent
  /// scene; null when there is none. Walks the hierarchy: O(objects).
  static Camera* main();

  /// The view on a screen of `viewport` pixels (default: ember::Screen).
  CameraView View() const;
  CameraView View(glm::vec2 viewport) const;
  glm::vec2 WorldToScreenPoint(glm::vec3 world) const { return View().WorldToScreen(world); }
  glm::vec3 ScreenToWorldPoint(glm::vec2 pixels) const {
    return glm::vec3(View().ScreenToWorld(pixels), 0.0f);
  }
};

/// The view of Camera::main(), or a camera at the origin with the defaults when there is none.
CameraView MainCameraView(glm::vec2 viewport);

/// A sprite's rectangle in the world: centred at `center`, `size` wide and high (scale applied,
/// sign dropped: mirroring is flipX/flipY), turned `angleDegrees` counter-clockwise.
struct WorldQuad {
  Sprite sprite;
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};
  float angleDegrees = 0.0f;
  bool flipX = false;
  bool flipY = false;
  Color color;
  /// Tiled renderers: how many times the sprite repeats across the quad on each axis
  /// (fractional at the upper and right edges); (1, 1) for a simple sprite.
  glm::vec2 repeat{1.0f};

  /// The corners in world units: lower left, lower right, upper right, upper left.
  std::array<glm::vec2, 4> Corners() const;
};

/// The quad of an enabled renderer with a sprite.
WorldQuad QuadOf(const SpriteRenderer& renderer);

/// One world draw, in drawing order. The pointers are valid within the frame that built them.
struct DrawItem {
  enum class Kind { Sprite, Line, Particles };
  Kind kind = Kind::Sprite;
  int sortingOrder = 0;
  WorldQuad quad;                             // Kind::Sprite
  const LineRenderer* line = nullptr;         // Kind::Line
  const ParticleEffect* particles = nullptr;  // Kind::Particles
};

/// Every enabled SpriteRenderer (with a sprite), LineRenderer (two points or more) and
/// ParticleEffect (with live particles) on active objects of the active scene, then the
/// persistent scene, in hierarchy order, stably sorted by sortingOrder (lower first).
/// Reuses `out`'s storage. O(objects).
void BuildDrawList(std::vector<DrawItem>& out);
std::vector<DrawItem> BuildDrawList();

}
