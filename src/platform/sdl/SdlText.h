#pragma once
// Private to the SDL backend: fonts found through fontconfig, text laid out into lines and
// rendered by SDL_ttf into textures, cached per renderer.
//
// Text is rendered white and tinted when drawn (SDL colour modulation), so one texture serves
// every colour of the same text. Entries unused for a few seconds of frames are freed, so
// ever-changing strings (timers, damage numbers) do not pile up.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ember {

/// A font file and the face inside it (a .ttc holds several).
struct FontFace {
  std::string file;
  int index = 0;
  bool operator<(const FontFace& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

/// What a Text asks for, in screen pixels.
struct TextRequest {
  std::string text;
  /// Family for fontconfig; empty: the default Chinese face.
  std::string family;
  bool bold = false;
  bool italic = false;
  int pixelSize = 36;
  /// Lines break to fit this width; 0 or less: no breaking.
  int wrapWidth = 0;
  /// 0 left, 1 centre, 2 right, inside the block of lines.
  int align = 0;
  float lineSpacing = 1.0f;

  bool operator==(const TextRequest&) const = default;
};

/// A rendered block of text.
struct TextBlock {
  SDL_Texture* texture = nullptr;  // owned by the cache; null for empty text
  int width = 0, height = 0;       // pixels
  /// End of the last line's ink advance, for a caret: x from the block's left, y its line's top.
  int caretX = 0, caretY = 0, lineHeight = 0;
};

class SdlText {
 public:
  /// SDL_ttf must be started (TTF_Init) while an SdlText lives.
  explicit SdlText(SDL_Renderer* renderer);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  /// The face fontconfig picks for `family` (default "Noto Sans CJK SC") that has Chinese glyphs,
  /// else the first face for ":lang=zh-cn"; false when there is none.
  static bool FindFace(const std::string& family, bool bold, FontFace& out);
  /// Frees fontconfig's state; FindFace starts it again when next needed.
  static void ReleaseFontconfig();

  /// The block for `request`, rendered on first use. Valid until the next Get or EndFrame.
  const TextBlock& Get(const TextRequest& request);
  /// Size of the block `request` would make, without rendering it; remembered like the blocks,
  /// so that measuring the same text again (a best fit, every frame) allocates nothing.
  void Measure(const TextRequest& request, int& width, int& height);
  /// Frees the blocks and sizes not used for a while.
  void EndFrame();

 private:
  struct Entry {
    TextRequest request;
    TextBlock block;
    long long lastUsed = 0;
  };
  struct Size {
    TextRequest request;
    int width = 0, height = 0;
    long long lastUsed = 0;
  };
  TTF_Font* Font(const TextRequest& request);
  std::vector<std::string> Lines(TTF_Font* font, const TextRequest& request);

  SDL_Renderer* renderer_;
  std::map<std::tuple<std::string, bool, bool>, FontFace> faces_;
  std::map<std::tuple<FontFace, int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, std::vector<Entry>> blocks_;  // by text, then the rest
  std::unordered_map<std::string, std::vector<Size>> sizes_;    // likewise
  long long frame_ = 0;
  bool warnedNoFont_ = false;
};

}
