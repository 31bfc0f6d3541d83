/*
 * Turns sprite files of the resource store into shared, immutable SpriteData and hands out Sprite
 * handles to it. A lookup splits the frame name off the path, finds the file through Content, and
 * reuses the cached sheet unless the file's stamp or size has changed. A .pix file is parsed here
 * into texels, palette first and then each grid, while a .png only has its header read for the
 * size. The cache is shared by all lookups, so cacheMutex is held from the search until the sprite
 * has been copied out. Static initialisers at the end register the same reading path as a content
 * check.
 */
#include "platform/render/Sprite.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"

namespace ember {
namespace fs = std::filesystem;
namespace {

using Json = nlohmann::ordered_json;

// One palette colour in bytes; the default, all zero, is also what "transparent" stands for.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Writes `out` only on success, so a caller must not use the colour after false.
bool ParseHexColour(const std::string& s, Rgba& out) {
  if (s == "transparent") {
    out = {};
    return true;
  }
  std::uint8_t c[4];
  if (!ParseHexRgba(s, c)) return false;
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// Names a character in an error message: printable ASCII is quoted, anything else is shown as its
// byte value. A tab becomes "byte 0x9", and a multi-byte UTF-8 character is reported by the single
// byte that was met.
std::string Printable(unsigned char c) {
  if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  std::ostringstream s;
  s << "byte 0x" << std::hex << static_cast<int>(c);
  return s.str();
}

// The state of reading one .pix file. The strings are references, so they must outlive the reader.
// The tables are indexed by ASCII code, and `used` gathers over all grids, so a colour counts as
// used when any one frame has it. Density, pivot and border must be set before ReadGrid, which
// copies them into each sprite.
struct PixReader {
  const std::string& label;
  const std::string& storePath;
  std::string& error;
  std::array<Rgba, 128> palette{};
  std::array<bool, 128> known{};
  std::array<bool, 128> used{};
  std::string keys;
  float pixelsPerUnit = 32.0f;
  glm::vec2 pivot{0.5f};
  glm::vec4 border{0.0f};

  // Always returns false, so a check can report and leave in one statement. With label "a.pix" and
  // where "row 2" the text is "a.pix: row 2: ..."; an empty `where` drops the middle part.
  bool Fail(const std::string& where, const std::string& message) {
    error = label + ": " + (where.empty() ? "" : where + ": ") + message;
    return false;
  }

  bool ReadPalette(const Json& j) {
    if (!j.is_object() || j.empty())
      return Fail("palette", "expected an object of one-character keys and colours, found " + j.dump());
    for (auto& [key, value] : j.items()) {
      // The size counts bytes, so an accented letter in UTF-8 already fails there. The range tests
      // keep every accepted key inside the 128-entry tables below.
      if (key.size() != 1 || static_cast<unsigned char>(key[0]) >= 128 || key[0] < 0x20)
        return Fail("palette", "a key is one ASCII character, found \"" + key + "\"");
      Rgba c;
      if (!value.is_string() || !ParseHexColour(value.get<std::string>(), c))
        return Fail("palette/" + key,
                    "expected \"#rrggbb\", \"#rrggbbaa\" or \"transparent\", found " + value.dump());
      palette[static_cast<unsigned char>(key[0])] = c;
      known[static_cast<unsigned char>(key[0])] = true;
      // Collected as ". k s" for the message ReadGrid gives about a character outside the palette.
      keys += (keys.empty() ? "" : " ") + key;
    }
    return true;
  }

  // Builds one sprite and appends it to `out` only once the whole grid has passed. `where` labels
  // an error about the grid as a whole, while `place` leads the errors about a row or the border.
  // The palette must have been read before.
  bool ReadGrid(const Json& rows, const std::string& frameName, const std::string& where, PixSheet& out) {
    std::string place = frameName.empty() ? "" : "frame \"" + frameName + "\", ";
    if (!rows.is_array() || rows.empty())
      return Fail(where, "expected a list of rows (strings), found " + rows.dump());
    auto data = std::make_shared<SpriteData>();
    // Gives the sprite the same "file:frame" form that FromStore takes apart, so its path can be
    // used to look it up again.
    data->path = frameName.empty() ? storePath : storePath + ":" + frameName;
    data->pixelsPerUnit = pixelsPerUnit;
    data->pivot = pivot;
    data->border = border;
    data->height = static_cast<int>(rows.size());
    for (std::size_t y = 0; y < rows.size(); ++y) {
      std::string rowPlace = place + "row " + std::to_string(y + 1);
      if (!rows[y].is_string()) return Fail(rowPlace, "expected a string, found " + rows[y].dump());
      // Borrows the string from the JSON without a copy. The type test above has to come first,
      // since get_ref throws on another type.
      const std::string& row = rows[y].get_ref<const std::string&>();
      // The first row fixes the width that later rows must match. Its length also sizes the buffer
      // in one go: 16 rows of 16 texels reserve 1024 bytes.
      if (y == 0) {
        if (row.empty()) return Fail(rowPlace, "a row has at least one texel");
        data->width = static_cast<int>(row.size());
        data->rgba.reserve(static_cast<std::size_t>(data->width) * rows.size() * 4);
      } else if (static_cast<int>(row.size()) != data->width) {
        return Fail(rowPlace, "has " + std::to_string(row.size()) + " texels, the first row has " +
                                  std::to_string(data->width));
      }
      for (std::size_t x = 0; x < row.size(); ++x) {
        auto c = static_cast<unsigned char>(row[x]);
        // The range test must stay in front: `known` has 128 entries, and a byte of 128 or more
        // would index past its end.
        if (c >= 128 || !known[c])
          return Fail(rowPlace + ", column " + std::to_string(x + 1),
                      Printable(c) + " is not in the palette (keys: " + keys + ")");
        used[c] = true;
        const Rgba& p = palette[c];
        // Appending left to right, row after row, gives the top-row-first layout that TexelAt
        // indexes.
        data->rgba.insert(data->rgba.end(), {p.r, p.g, p.b, p.a});
      }
    }
    // The border's edges stretch the middle between them: they fit inside the sprite.
    if (border.x + border.z > static_cast<float>(data->width) ||
        border.y + border.w > static_cast<float>(data->height))
      return Fail("border", place + "the edges take more than the sprite's " + std::to_string(data->width) +
                                " x " + std::to_string(data->height) + " texels");
    // The move empties `data`, so this comes after the last use of its width and height.
    out.frames.push_back({frameName, Sprite::FromData(std::move(data))});
    return true;
  }

  /// A colour that no texel uses is dead data, most likely a frame edited without its palette.
  void WarnUnusedColours() const {
    for (std::size_t c = 0; c < known.size(); ++c)
      if (known[c] && !used[c])
        Log::Warning(label + ": palette/" + std::string(1, static_cast<char>(c)) + ": no texel uses this colour");
  }
};

// A parsed file with the stamp and size it had when read. The sheet holds Sprite handles, so
// replacing an entry leaves sprites already handed out with their old data.
struct CachedFile {
  fs::file_time_type stamp;
  std::uintmax_t bytes = 0;
  PixSheet sheet;  // .pix: its frames; .png: one frame
  std::string extension;
};

// Guards the map and also the pointers into it that SheetOf returns.
std::mutex cacheMutex;
std::unordered_map<std::string, CachedFile>& Cache() {
  static std::unordered_map<std::string, CachedFile> cache;
  return cache;
}

// Takes the size from the first 24 bytes without decoding the image: an 8-byte signature, the
// chunk's length and its type "IHDR" at byte 12, then width at 16 and height at 20.
bool ReadPngSize(const fs::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(signature), std::end(signature), head.begin())) return false;
  if (std::string(reinterpret_cast<char*>(&head[12]), 4) != "IHDR") return false;
  // PNG stores numbers with the high byte first: 00 00 01 00 is 256. A value with its top bit set
  // comes out negative and is refused by the final test.
  auto be32 = [&](int at) {
    return (int(head[at]) << 24) | (int(head[at + 1]) << 16) | (int(head[at + 2]) << 8) | int(head[at + 3]);
  };
  width = be32(16);
  height = be32(20);
  return width > 0 && height > 0;
}

// Reads one file into `out`, choosing the reader by extension. A .png becomes a single unnamed
// frame with SpriteData's default density, pivot and border, and its `rgba` stays empty.
bool LoadFile(const fs::path& file, const std::string& storePath, PixSheet& out, std::string& error) {
  std::string label = storePath + file.extension().string();
  if (file.extension() == ".png") {
    auto data = std::make_shared<SpriteData>();
    data->path = storePath;
    data->file = file.string();
    if (!ReadPngSize(file, data->width, data->height)) {
      error = label + ": not a PNG image";
      return false;
    }
    out.frames.push_back({"", Sprite::FromData(std::move(data))});
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Catches a file that could not be opened. An empty file marks `text` as failed rather than
  // `in`, so it goes on to ParsePix, which reports it as bad JSON.
  if (!in) {
    error = label + ": cannot be read";
    return false;
  }
  return ParsePix(text.str(), label, storePath, out, error);
}

}

// 16 x 24 texels at 16 texels per unit give 1 x 1.5 world units; a null sprite has no extent.
glm::vec2 Sprite::size() const {
  if (!data_) return glm::vec2(0.0f);
  return glm::vec2(data_->width, data_->height) / data_->pixelsPerUnit;
}

Color Sprite::TexelAt(int x, int y) const {
  if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height || data_->rgba.empty())
    return Color::Clear();
  // Four bytes per texel: in a sprite 6 wide, (1, 2) starts at (2 * 6 + 1) * 4 = 52. The cast
  // makes the product run in size_t instead of int.
  const std::uint8_t* p = &data_->rgba[(static_cast<std::size_t>(y) * data_->width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Sprite Sprite::FromPixels(int width, int height, std::vector<std::uint8_t> rgba, float pixelsPerUnit,
                          glm::vec2 pivot) {
  auto data = std::make_shared<SpriteData>();
  data->width = width;
  data->height = height;
  data->pixelsPerUnit = pixelsPerUnit;
  data->pivot = pivot;
  data->rgba = std::move(rgba);
  // Makes the buffer fit the stated size, which TexelAt relies on: missing bytes become 0, thus
  // transparent for whole texels, and surplus ones are cut. Width and height must not be negative.
  data->rgba.resize(static_cast<std::size_t>(width) * height * 4);
  return Sprite(std::move(data));
}

Sprite PixSheet::Find(std::string_view name) const {
  for (const Frame& f : frames)
    if (f.name == name) return f.sprite;
  return {};
}

// Checks the header fields, then the palette, then the grids, and stops at the first error. Frames
// read before a failing one stay in `out`, so its content counts only when this returns true;
// `error` is left alone on success.
bool ParsePix(std::string_view text, const std::string& label, const std::string& storePath, PixSheet& out,
              std::string& error) {
  out.frames.clear();
  PixReader reader{label, storePath, error};
  Json j;
  try {
    std::vector<std::string> duplicates;
    j = ParseJsonDocument(text, &duplicates);
    for (const std::string& key : duplicates)
      Log::Warning(label + ": the key \"" + key + "\" appears twice in one object; the last one is used");
  } catch (const JsonTooDeep& e) {
    return reader.Fail("", e.what());
  } catch (const Json::exception& e) {
    // Syntax errors and the parser's others (a number too large for a double). nlohmann's text
    // is "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
    std::string what = e.what();
    auto at = what.find("] ");
    return reader.Fail("", "not valid JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
  }
  if (!j.is_object()) return reader.Fail("", "expected a JSON object with a palette and rows or frames");
  // A misspelt optional field would otherwise leave its default in force without a word.
  for (auto& [key, value] : j.items())
    if (key != "pixelsPerUnit" && key != "pivot" && key != "border" && key != "palette" && key != "rows" &&
        key != "frames")
      return reader.Fail(
          "", "unknown field \"" + key + "\" (fields: pixelsPerUnit, pivot, border, palette, rows, frames)");
  // A number that a float holds: 1e39 would turn into infinity.
  auto isFloat = [](const Json& v) {
    // The type test comes first because get<double> throws on a value that is not a number.
    return v.is_number() && std::abs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
  };
  // The art's size in the world rests on it, and sheets are drawn at many densities: no default
  // would be right for most of them.
  auto density = j.find("pixelsPerUnit");
  if (density == j.end()) return reader.Fail("", "missing \"pixelsPerUnit\" (texels per world unit)");
  // Past 10 000 texels a unit a sprite is smaller than anything the camera shows.
  if (!isFloat(*density) || density->get<float>() <= 0.0f || density->get<float>() > 10000.0f)
    return reader.Fail("pixelsPerUnit", "expected a positive number up to 10000, found " + density->dump());
  reader.pixelsPerUnit = density->get<float>();
  if (auto it = j.find("pivot"); it != j.end()) {
    // Only the shape and float range are checked, so a pivot outside 0 to 1, beyond the sprite's
    // edge, is accepted.
    if (!it->is_array() || it->size() != 2 || !isFloat((*it)[0]) || !isFloat((*it)[1]))
      return reader.Fail("pivot", "expected [x, y] fractions of the size, found " + it->dump());
    reader.pivot = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  if (auto it = j.find("border"); it != j.end()) {
    bool ok = it->is_array() && it->size() == 4;
    // `ok` in the loop condition ends it at the first bad edge and keeps it from indexing a value
    // that is not a list of four.
    for (std::size_t i = 0; ok && i < 4; ++i) ok = isFloat((*it)[i]) && (*it)[i].get<float>() >= 0.0f;
    if (!ok)
      return reader.Fail("border", "expected [left, bottom, right, top] in texels, found " + it->dump());
    reader.border = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                     (*it)[3].get<float>()};
  }
  auto palette = j.find("palette");
  if (palette == j.end()) return reader.Fail("", "missing \"palette\"");
  if (!reader.ReadPalette(*palette)) return false;
  auto rows = j.find("rows");
  auto frames = j.find("frames");
  // The two tests are equal when both fields are missing or both are present; either way it is
  // unclear what to read.
  if ((rows == j.end()) == (frames == j.end()))
    return reader.Fail("", "expected either \"rows\" or \"frames\"");
  if (rows != j.end()) {
    if (!reader.ReadGrid(*rows, "", "rows", out)) return false;
    reader.WarnUnusedColours();
    return true;
  }
  if (!frames->is_object() || frames->empty())
    return reader.Fail("frames", "expected an object of named row lists, found " + frames->dump());
  // The ordered JSON type keeps the file's order, and so `out.frames` does too.
  for (auto& [name, grid] : frames->items()) {
    // FromStore splits a path at its last ':', so a name containing one could not be found. The
    // empty name is kept for the sprite of a file with "rows".
    if (name.empty() || name.find(':') != std::string::npos)
      return reader.Fail("frames", "a frame name is not empty and has no ':', found \"" + name + "\"");
    if (!reader.ReadGrid(grid, name, "frame \"" + name + "\"", out)) return false;
  }
  reader.WarnUnusedColours();
  return true;
}

namespace {
// The sprite file at `filePath` (a store path without extension) as read, again when it
// changed; null, with `error` set, when there is none or it is bad. The caller holds cacheMutex.
const CachedFile* SheetOf(const std::string& filePath, std::string& error) {
  const Content* content = Content::Current();
  if (!content) {
    error = "no content folder is open to read sprite \"" + filePath + "\"";
    return nullptr;
  }
  auto file = content->ResolveResource(filePath, {".pix", ".png"});
  if (!file) {
    error = "no sprite \"" + filePath + "\" in the resource store (looked for .pix and .png)";
    return nullptr;
  }
  // With an error_code these calls return a failure value instead of throwing, and that value is
  // compared like any other stamp or size.
  std::error_code ec;
  auto stamp = fs::last_write_time(*file, ec);
  auto bytes = fs::file_size(*file, ec);
  auto& cache = Cache();
  std::string key = file->string();
  auto it = cache.find(key);
  // The size catches a rewrite that falls within the same time stamp. One that keeps both is
  // noticed only after ClearStoreCache.
  if (it == cache.end() || it->second.stamp != stamp || it->second.bytes != bytes) {
    // Loading goes into a separate object, so a bad file neither replaces the earlier entry nor
    // gets cached itself; the next call tries again.
    CachedFile loaded{stamp, bytes, {}, file->extension().string()};
    if (!LoadFile(*file, filePath, loaded.sheet, error)) return nullptr;
    it = cache.insert_or_assign(key, std::move(loaded)).first;
  }
  // Points into the cache and holds until the entry is replaced or cleared, hence the lock kept by
  // the caller.
  return &it->second;
}

// The content check at start reads every sprite file; a bad one stops the program there.
void CheckSpriteFile(std::string_view path) {
  std::string error;
  {
    // A sheet that passes stays cached, so the first FromStore for an unchanged file need not
    // parse it again.
    std::lock_guard lock(cacheMutex);
    if (SheetOf(std::string(path), error)) return;
  }
  // The reader's text starts with the file ("resources/Art/x.pix: line 3: ...").
  const auto colon = error.find(": ");
  if (colon == std::string::npos) throw ContentError("resources/" + std::string(path), "", error);
  // Splits at the first ": " only, so "a.pix: row 2: has 5 texels" gives the file "a.pix" and
  // keeps the row in the message.
  throw ContentError(error.substr(0, colon), "", error.substr(colon + 2));
}
// Initialising these constants performs the registration, before any sprite is asked for by the
// running program.
const bool spritesChecked = Content::AddResourceCheck(".pix", CheckSpriteFile);
const bool imagesChecked = Content::AddResourceCheck(".png", CheckSpriteFile);
// What a .pix file that leaves out its pivot or border takes: the reader's own values.
const bool spriteDefaults = AddFileDefaults(".pix", [] {
  std::string none, error;
  // The reader keeps references, so it needs real strings even though nothing is parsed; its other
  // members take their defaults.
  const PixReader reader{none, none, error};
  Json fields = Json::object();
  // Listed as required instead of with a default, matching ParsePix, which refuses a file without
  // it.
  fields["pixelsPerUnit"] = Json{{"required", true}};
  fields["pivot"] = Json{{"default", FieldIO<glm::vec2>::Write(reader.pivot)}};
  fields["border"] = Json{{"default", FieldIO<glm::vec4>::Write(reader.border)}};
  return fields;
});
}

Sprite Sprite::FromStore(std::string_view path, std::string& error) {
  error.clear();
  std::string filePath(path), frame;
  // "Art/Heroes/hero1:run2" becomes the file "Art/Heroes/hero1" and the frame "run2". A path
  // ending in ':' leaves the frame empty and is treated as a bare path.
  if (auto colon = path.rfind(':'); colon != std::string_view::npos) {
    filePath = std::string(path.substr(0, colon));
    frame = std::string(path.substr(colon + 1));
  }
  // Held until return, because `read` points into the cache and the error text below still uses
  // it.
  std::lock_guard lock(cacheMutex);
  const CachedFile* read = SheetOf(filePath, error);
  if (!read) return {};
  // A sheet of several frames is named with the one meant: a bare path would take whichever
  // comes first, and lose it silently when that frame is removed.
  const PixSheet* sheet = &read->sheet;
  // A bare path is accepted for a sheet of exactly one frame, named or not. The condition tests
  // the handle itself, so a null sprite falls through to the error.
  if (Sprite s = frame.empty() ? (sheet->frames.size() == 1 ? sheet->frames.front().sprite : Sprite())
                               : sheet->Find(frame))
    return s;
  // Lists what the file does offer. A sheet that loaded has at least one frame, which is what
  // makes front() below valid.
  std::string names;
  for (const auto& f : sheet->frames)
    names += (names.empty() ? "" : ", ") + (f.name.empty() ? "(unnamed)" : f.name);
  error = filePath + read->extension +
          (frame.empty() ? " has several frames (" + names + "): name one, as \"" + filePath + ":" +
                               sheet->frames.front().name + "\""
                         : " has no frame \"" + frame + "\" (frames: " + names + ")");
  return {};
}

// Sprites still held keep their data through the shared pointer; only later lookups read the files
// again.
void Sprite::ClearStoreCache() {
  std::lock_guard lock(cacheMutex);
  Cache().clear();
}

}
