/*
 * Turns a text request into a white texture through a chain of caches: family and weight lead to a
 * face file, that file with a size and italic flag to an open font, and the whole request to a
 * rendered block. Get renders while Measure only adds up sizes, but both use the same line breaker
 * and height formula, so their heights agree. Both stamp the entries they use with a frame
 * counter; EndFrame advances it and drops entries left unstamped too long.
 */
#include "platform/sdl/SdlText.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace ember {
namespace {

constexpr const char* kDefaultFamily = "Noto Sans CJK SC";
constexpr FcChar32 kProbe = 0x70C8;  // 烈: a face without it cannot show the game's text
// An entry stamped at frame 10 is still kept when the counter reads 190 and goes when it reaches
// 191.
constexpr long long kKeepFrames = 180;

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

bool MatchFace(Pattern pattern, bool bold, FontFace& out) {
  if (!pattern) return false;
  // The weight goes in before the substitutions, since FcDefaultSubstitute fills in a normal
  // weight where none is set.
  if (bold) FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return false;
  FcChar8* file = nullptr;
  FcCharSet* chars = nullptr;
  int index = 0;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return false;
  // FcFontMatch returns its nearest font even when the family is not installed, so this glyph
  // check decides whether the match is usable; an accepted face may belong to another family.
  if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &chars) != FcResultMatch ||
      !FcCharSetHasChar(chars, kProbe))
    return false;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  out = {reinterpret_cast<const char*>(file), index};
  return true;
}

/// Byte length of the first `count` code points of `text`.
std::size_t BytesOf(const std::string& text, std::size_t from, int count) {
  std::size_t i = from;
  for (int c = 0; c < count && i < text.size(); ++c) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i - from;
}

// At least one pixel each way, as text made only of line breaks has width 0. The empty area is
// white with alpha 0, not black, so linear filtering does not darken glyph edges.
SDL_Surface* NewSurface(int w, int h) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
  return s;
}

}

SdlText::SdlText(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlText::~SdlText() {
  for (auto& [text, entries] : blocks_)
    for (Entry& e : entries)
      if (e.block.texture) SDL_DestroyTexture(e.block.texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

bool SdlText::FindFace(const std::string& family, bool bold, FontFace& out) {
  if (!FcInit()) return false;
  Pattern byFamily(FcPatternCreate());
  FcPatternAddString(byFamily.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(family.empty() ? kDefaultFamily : family.c_str()));
  if (MatchFace(std::move(byFamily), bold, out)) return true;
  // "zh-cn", not "zh": fontconfig has no plain "zh" language.
  return MatchFace(Pattern(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"))), bold, out);
}

void SdlText::ReleaseFontconfig() {
  FcFini();
}

TTF_Font* SdlText::Font(const TextRequest& request) {
  auto faceKey = std::make_tuple(request.family, request.bold, false);
  auto face = faces_.find(faceKey);
  if (face == faces_.end()) {
    FontFace found;
    // When the bold search fails, it is repeated without the weight. If that fails too, a face
    // with an empty path is stored, so fontconfig is not searched again on each call.
    if (!FindFace(request.family, request.bold, found) && !FindFace(request.family, false, found)) found = {};
    face = faces_.emplace(faceKey, found).first;
  }
  if (face->second.file.empty()) {
    if (!warnedNoFont_) Log::Error("text: no font with Chinese glyphs found (install fonts-noto-cjk)");
    warnedNoFont_ = true;
    return nullptr;
  }
  // Clamped before it enters the key, so sizes 600 and 900 share the font opened at 512. Italic
  // belongs to this key and not the face's, being a style set on the opened font.
  int size = std::clamp(request.pixelSize, 1, 512);
  auto fontKey = std::make_tuple(face->second, size, request.italic);
  auto it = fonts_.find(fontKey);
  if (it == fonts_.end()) {
    TTF_Font* font = TTF_OpenFontIndex(face->second.file.c_str(), size, face->second.index);
    if (!font) {
      Log::Error("text: cannot open " + face->second.file + ": " + TTF_GetError());
      // An empty path marks the face unusable, so later calls stop at the check above and do not
      // try the file again.
      face->second.file.clear();
      return nullptr;
    }
    int style = request.italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
    TTF_SetFontStyle(font, style);
    it = fonts_.emplace(fontKey, font).first;
  }
  return it->second;
}

namespace {

// Marks that never begin a line: closing punctuation, full-width and ASCII.
bool OpensNoLine(const std::string& text, std::size_t at) {
  static constexpr std::string_view kMarks[] = {"，", "。", "、", "；", "：", "？", "！", "）", "」", "』", "”", "’",
                                                "》", "…", ",", ".", ";", ":", "!", "?", ")"};
  std::string_view rest(text);
  rest.remove_prefix(at);
  for (std::string_view mark : kMarks)
    if (rest.substr(0, mark.size()) == mark) return true;
  return false;
}

// The byte where the character before `at` starts; `at` itself when that would leave the line
// empty (a line holds one character at least).
std::size_t StartOfPrevious(const std::string& text, std::size_t at) {
  // `at` must be above 0, or the first step down would wrap around. Bytes of the form 10xxxxxx
  // continue a UTF-8 character, so the walk passes over them to the lead byte.
  std::size_t start = at;
  do {
    --start;
  } while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
  return start == 0 ? at : start;
}

}

std::vector<std::string> SdlText::Lines(TTF_Font* font, const TextRequest& request) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  const std::string& text = request.text;
  // `<=` lets a trailing line break yield its empty last line: "a\n" gives "a" and "", and empty
  // text gives one empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (request.wrapWidth <= 0 || paragraph.empty()) {
      lines.push_back(paragraph);
    } else {
      std::size_t at = 0;
      while (at < paragraph.size()) {
        int extent = 0, count = 0;
        std::string rest = paragraph.substr(at);
        TTF_MeasureUTF8(font, rest.c_str(), request.wrapWidth, &extent, &count);
        // When the width is below one character, `count` is 0; without the minimum, `at` would not
        // advance and the loop would not end.
        std::size_t take = BytesOf(rest, 0, std::max(count, 1));  // a line holds one character at least
        if (take < rest.size()) {
          // Latin words break at their last space when there is one; CJK breaks anywhere, except
          // before a closing mark, which stays with the character before it.
          std::size_t space = rest.rfind(' ', take);
          // With 8 characters of "hello world" fitting, `take` falls inside the second word and
          // moves back to the space at 5. If the byte at `take` is itself a space, the word before
          // it fits whole and the break stays. A space at 0 would give an empty line.
          if (space != std::string::npos && space > 0 && rest[take] != ' ')
            take = space;
          else if (OpensNoLine(rest, take))
            take = StartOfPrevious(rest, take);
        }
        lines.push_back(rest.substr(0, take));
        at += take;
        while (at < paragraph.size() && paragraph[at] == ' ') ++at;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void SdlText::Measure(const TextRequest& request, int& width, int& height) {
  width = height = 0;
  if (request.text.empty()) return;
  if (auto known = sizes_.find(request.text); known != sizes_.end())
    for (Size& s : known->second)
      if (s.request == request) {
        s.lastUsed = frame_;
        width = s.width;
        height = s.height;
        return;
      }
  TTF_Font* font = Font(request);
  if (!font) return;
  std::vector<std::string> lines = Lines(font, request);
  int skip = static_cast<int>(TTF_FontLineSkip(font) * request.lineSpacing);
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
    width = std::max(width, w);
  }
  // The last line needs the full font height, those before it only the skip: 3 lines with a skip
  // of 50 and a height of 48 take 2 * 50 + 48 = 148.
  height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(font);
  sizes_[request.text].push_back({request, width, height, frame_});
}

const TextBlock& SdlText::Get(const TextRequest& request) {
  std::vector<Entry>& entries = blocks_[request.text];
  for (Entry& e : entries)
    if (e.request == request) {
      e.lastUsed = frame_;
      return e.block;
    }
  Entry entry{request, {}, frame_};
  TTF_Font* font = Font(request);
  if (font && !request.text.empty()) {
    std::vector<std::string> lines = Lines(font, request);
    int skip = static_cast<int>(TTF_FontLineSkip(font) * request.lineSpacing);
    int fontHeight = TTF_FontHeight(font);
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const std::string& line : lines) {
      SDL_Surface* s =
          line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
      rendered.push_back(s);
      if (s) width = std::max(width, s->w);
    }
    int height = static_cast<int>(lines.size() - 1) * skip + fontHeight;
    SDL_Surface* block = NewSurface(width, height);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      int lineWidth = s ? s->w : 0;
      SDL_Rect at{0, static_cast<int>(i) * skip, lineWidth, s ? s->h : 0};
      // In a block 200 wide, a line of 120 starts at 40 when centred and at 80 when right-aligned.
      if (request.align == 1) at.x = (width - lineWidth) / 2;
      if (request.align == 2) at.x = width - lineWidth;
      if (s && block) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // copies coverage as alpha, without darkening
        SDL_BlitSurface(s, nullptr, block, &at);
      }
      // An empty last line has width 0, so after a trailing line break the caret sits at the new
      // line's left, middle or right edge, by alignment.
      if (i + 1 == rendered.size()) {
        entry.block.caretX = at.x + lineWidth;
        entry.block.caretY = at.y;
      }
      if (s) SDL_FreeSurface(s);
    }
    entry.block.width = width;
    entry.block.height = height;
    entry.block.lineHeight = fontHeight;
    if (block) {
      entry.block.texture = SDL_CreateTextureFromSurface(renderer_, block);
      if (entry.block.texture) {
        SDL_SetTextureBlendMode(entry.block.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.block.texture, SDL_ScaleModeLinear);
      }
      SDL_FreeSurface(block);
    }
  }
  // Stored even without a font or text, with a null texture. The push may move the list's earlier
  // blocks, which is why a returned reference does not survive another Get.
  entries.push_back(std::move(entry));
  return entries.back().block;
}

void SdlText::EndFrame() {
  ++frame_;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    std::erase_if(it->second, [&](Entry& e) {
      if (frame_ - e.lastUsed <= kKeepFrames) return false;
      if (e.block.texture) SDL_DestroyTexture(e.block.texture);
      return true;
    });
    it = it->second.empty() ? blocks_.erase(it) : std::next(it);
  }
  for (auto it = sizes_.begin(); it != sizes_.end();) {
    std::erase_if(it->second, [&](const Size& s) { return frame_ - s.lastUsed > kKeepFrames; });
    it = it->second.empty() ? sizes_.erase(it) : std::next(it);
  }
}

}
