#pragma once
// Sprites: shared texel data read from the resource store (.pix and .png) or made in code.
// Units: positions and sizes are world units, y up. A sprite's pixelsPerUnit says how many of
// its texels span one world unit. Times are seconds. Colours multiply the sprite's texels channel by channel.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace ember {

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
/// as .png files. "Art/Maps/wall" names a file's one sprite; "Art/Heroes/hero1:run2" names one
/// frame of a .pix with frames. Files are read once and shared.
class Sprite {
 public:
  static constexpr std::string_view kRefPrefix = "sprite:";

  Sprite() = default;
  /// The sprite at store `path` of Content::Current(): "Art/Maps/wall" for a file of one sprite,
  /// "Art/Heroes/hero1:idle0" for a frame of a sheet (a sheet of several frames is always named
  /// with its frame). On failure returns a null sprite and sets `error` to a message naming the
  /// path (and the file, row and column for bad texels).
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
///     "pixelsPerUnit": 16,               texels per world unit (required: it sets the art's size)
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

}
