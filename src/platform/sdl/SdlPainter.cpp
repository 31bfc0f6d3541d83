/*
 * Draws one frame with an SDL renderer: the background, the world's draw list from back to front,
 * then the canvases and the focus mark. DrawFrame drives it all and sets the viewport that the
 * culling relies on. Sprites become textures on first use and are kept in caches for plain, tiled
 * and silhouette versions, each built from the same texel loader. World shapes go through the
 * camera view, while canvas items are first turned into a pixel rectangle and a scale, so images
 * and text are drawn alike on both canvas kinds. Vertex, index and text request buffers are shared
 * members that each draw refills before use.
 */
#include "platform/sdl/SdlPainter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/UiNavigator.h"
#include "platform/ui/UI.h"

namespace ember {
namespace {

// Tiled textures are baked once; past this many texels a side the tiles would cost more memory
// than they are worth, so the texture stretches instead.
constexpr int kMaxTiledTexels = 4096;

// Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 becomes 128, and values
// outside 0 to 1 end at 0 or 255.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
SDL_Color ToSdl(const Color& c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

SDL_Vertex Vertex(glm::vec2 p, SDL_Color c, glm::vec2 uv = glm::vec2(0.0f)) {
  return {{p.x, p.y}, c, {uv.x, uv.y}};
}

}

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {}

// Must run while the renderer still exists, because SDL frees a renderer's textures with it. Null
// entries are sprites whose texture could not be made.
SdlPainter::~SdlPainter() {
  for (auto& [key, c] : textures_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [key, c] : tiled_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [key, c] : silhouettes_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  if (dot_) SDL_DestroyTexture(dot_);
}

void SdlPainter::DrawFrame(glm::ivec2 viewport) {
  viewport_ = glm::vec2(viewport);
  // The view is taken once and passed down, so everything in this frame uses the same camera
  // placement.
  CameraView view = MainCameraView(viewport_);
  SDL_Color bg = ToSdl(view.backgroundColor);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The background is written with full alpha, whatever the camera's colour says.
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  BuildDrawList(items_);
  // Order is the only depth there is: later items cover earlier ones, and nothing is sorted here.
  for (const DrawItem& item : items_) {
    switch (item.kind) {
      case DrawItem::Kind::Sprite:
        DrawQuad(view, item.quad);
        break;
      case DrawItem::Kind::Line:
        DrawLine(view, *item.line);
        break;
      case DrawItem::Kind::Particles:
        DrawParticles(view, *item.particles);
        break;
    }
  }
  DrawUi(view);
  text_.EndFrame();
}

// ---- textures

SDL_Texture* SdlPainter::MakeTexture(int width, int height, const std::vector<std::uint8_t>& rgba) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    Log::Error(std::string("render: cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  // The rows are taken as tightly packed, so `rgba` must hold at least width * height * 4 bytes.
  SDL_UpdateTexture(t, nullptr, rgba.data(), width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);  // pixel art stays crisp when scaled up
  return t;
}

// Texels held in memory win over the file. A result of false means "do not use `out`", even though
// it may have been filled by then.
bool SdlPainter::TexelsOf(const SpriteData& data, std::vector<std::uint8_t>& out) {
  if (!data.rgba.empty()) {
    out = data.rgba;
    return true;
  }
  if (data.file.empty()) return false;
  SDL_Surface* loaded = IMG_Load(data.file.c_str());
  if (!loaded) {
    Log::Error("render: cannot read " + data.path + ": " + IMG_GetError());
    return false;
  }
  // Converting first means palette, RGB and other layouts all arrive as R, G, B, A bytes.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  out.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  // Copied row by row because a surface's pitch may be larger than its width times 4.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                out.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
  // An image whose size differs from the sprite's data is refused: callers index and upload the
  // texels by data.width and data.height, and would read past the end of a smaller one.
  bool sized = rgba->w == data.width && rgba->h == data.height;
  SDL_FreeSurface(rgba);
  return sized;
}

// The cache is keyed by the address of the sprite's data, and the entry keeps sprite.shared()
// beside the texture. A hit returns without looking at the texels, so changes to them after the
// first draw do not show.
SDL_Texture* SdlPainter::TextureOf(const Sprite& sprite) {
  const SpriteData* data = sprite.data();
  if (!data) return nullptr;
  auto it = textures_.find(data);
  if (it != textures_.end()) return it->second.texture;
  std::vector<std::uint8_t> texels;
  SDL_Texture* t = TexelsOf(*data, texels) ? MakeTexture(data->width, data->height, texels) : nullptr;
  textures_.emplace(data, Cached{sprite.shared(), t});  // failures are kept too: tried once
  return t;
}

// A white copy of the sprite that keeps its alpha. SDL's colour mod multiplies, so only white
// texels turn into exactly the tint; the original colours would darken it.
SDL_Texture* SdlPainter::SilhouetteOf(const Sprite& sprite) {
  const SpriteData* data = sprite.data();
  if (!data) return nullptr;
  auto it = silhouettes_.find(data);
  if (it != silhouettes_.end()) return it->second.texture;
  std::vector<std::uint8_t> texels;
  SDL_Texture* t = nullptr;
  if (TexelsOf(*data, texels)) {
    for (std::size_t i = 0; i + 3 < texels.size(); i += 4) std::fill_n(&texels[i], 3, std::uint8_t{255});
    t = MakeTexture(data->width, data->height, texels);
  }
  // As in TextureOf, a null result is stored as well, so a sprite that cannot be read is not
  // loaded again each frame.
  silhouettes_.emplace(data, Cached{sprite.shared(), t});
  return t;
}

// Bakes the repeated sprite into one texture, so that a tiled quad can be drawn and rotated as a
// single copy. The key holds the size in texels, so repeats that round to the same size share a
// texture.
SDL_Texture* SdlPainter::TiledTextureOf(const Sprite& sprite, glm::vec2 repeat) {
  const SpriteData* data = sprite.data();
  // Also guards the remainders below, which would divide by zero for an empty sprite.
  if (!data || data->width <= 0 || data->height <= 0) return nullptr;
  // A sprite 16 texels wide repeated 2.5 times gives 40 texels; repeated 300 times it would need
  // 4800 and is held at 4096.
  int w = std::clamp(static_cast<int>(std::lround(repeat.x * data->width)), 1, kMaxTiledTexels);
  int h = std::clamp(static_cast<int>(std::lround(repeat.y * data->height)), 1, kMaxTiledTexels);
  auto key = std::make_tuple(data, w, h);
  auto it = tiled_.find(key);
  if (it != tiled_.end()) return it->second.texture;
  std::vector<std::uint8_t> tile, texels(static_cast<std::size_t>(w) * h * 4);
  SDL_Texture* t = nullptr;
  if (TexelsOf(*data, tile)) {
    // Tiles start at the lower-left corner, so the partial tiles are on the top and right.
    for (int y = 0; y < h; ++y) {
      // Rows are counted from the bottom to anchor the tiles there. For a 16-texel tile and h =
      // 40, y = 39 takes row 15, the tile's last, and y = 0 takes 39 % 16 = 7 from the bottom, row
      // 8. The cut tile on top thus shows its lower half.
      int fromBottom = (h - 1 - y) % data->height;
      int row = data->height - 1 - fromBottom;
      for (int x = 0; x < w; ++x)
        std::copy_n(&tile[(static_cast<std::size_t>(row) * data->width + x % data->width) * 4], 4,
                    &texels[(static_cast<std::size_t>(y) * w + x) * 4]);
    }
    t = MakeTexture(w, h, texels);
  }
  tiled_.emplace(key, Cached{sprite.shared(), t});
  return t;
}

// A white round spot for particles without a sprite, built on first use and tinted through the
// vertex colours.
SDL_Texture* SdlPainter::Dot() {
  if (dot_) return dot_;
  constexpr int kSize = 16;
  std::vector<std::uint8_t> texels(kSize * kSize * 4, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(kSize * 0.5f)) / (kSize * 0.5f);
      // `d` is 0 in the middle and 1 at the rim. Up to 0.6 the product is at least 1 and clamps to
      // solid; from there it falls to 0 at 1, and the corners beyond stay clear.
      float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);  // solid middle, soft rim
      texels[(y * kSize + x) * 4 + 3] = Channel(a);
    }
  dot_ = MakeTexture(kSize, kSize, texels);
  // This one is a smooth shape, not pixel art, so it is blended when scaled.
  if (dot_) SDL_SetTextureScaleMode(dot_, SDL_ScaleModeLinear);
  return dot_;
}

// ---- the world

void SdlPainter::DrawQuad(const CameraView& view, const WorldQuad& quad) {
  // A repeat of exactly 1 by 1 uses the plain cached texture; other values need a baked one.
  bool tiled = quad.repeat != glm::vec2(1.0f);
  SDL_Texture* texture = tiled ? TiledTextureOf(quad.sprite, quad.repeat) : TextureOf(quad.sprite);
  if (!texture) return;
  float ppu = view.pixelsPerUnit();
  glm::vec2 c = view.WorldToScreen(quad.center);
  float w = quad.size.x * ppu, h = quad.size.y * ppu;
  // Half the diagonal is the farthest a corner can be from the centre at any angle, so the test
  // holds for rotated quads: 30 by 40 pixels reaches 25. It may keep a quad that is just outside,
  // but does not drop a visible one.
  float reach = 0.5f * std::hypot(w, h);
  if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > viewport_.x || c.y - reach > viewport_.y) return;
  SDL_Color color = ToSdl(quad.color);
  // The mods stay on the cached texture, which other quads and images share, so each draw has to
  // set both again.
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  // The rectangle is the unrotated one; passing null for the centre below makes SDL turn it about
  // its middle.
  SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  int flip = (quad.flipX ? SDL_FLIP_HORIZONTAL : 0) | (quad.flipY ? SDL_FLIP_VERTICAL : 0);
  // World angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -quad.angleDegrees, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  // The overlay: the sprite's shape in the overlay's colour, blended over it by the overlay's
  // alpha, which moves every texel towards that colour as WorldQuad::Shade says.
  if (quad.overlay.a <= 0.0f || tiled) return;
  // The silhouette is made only when an overlay is first drawn, so sprites that never flash cost
  // no second texture.
  SDL_Texture* shape = SilhouetteOf(quad.sprite);
  if (!shape) return;
  SDL_Color tint = ToSdl(quad.overlay);
  SDL_SetTextureColorMod(shape, tint.r, tint.g, tint.b);
  // The overlay's alpha is multiplied by the sprite's, so it fades with it: 0.5 on a
  // half-transparent sprite gives 0.25, which is 64 of 255.
  SDL_SetTextureAlphaMod(shape,
                         ToSdl(Color{1, 1, 1, std::clamp(quad.overlay.a, 0.0f, 1.0f) * quad.color.a}).a);
  SDL_RenderCopyExF(renderer_, shape, nullptr, &dst, -quad.angleDegrees, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
}

void SdlPainter::DrawLine(const CameraView& view, const LineRenderer& line) {
  vertices_.clear();
  // The mesh comes as a plain list in which each three vertices form a triangle, so the draw call
  // needs no indices.
  LineTriangles(line, lineMesh_);
  for (const ColorVertex& v : lineMesh_.triangles)
    vertices_.push_back(Vertex(view.WorldToScreen(v.position), ToSdl(v.color)));
  if (!vertices_.empty())
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

void SdlPainter::DrawParticles(const CameraView& view, const ParticleEffect& effect) {
  // The fallback depends on whether a sprite is set, not on whether its texture could be made.
  SDL_Texture* texture = effect.sprite ? TextureOf(effect.sprite) : Dot();
  float ppu = view.pixelsPerUnit();
  // The whole effect goes out in one draw call. Each particle's colour sits in its vertices, so
  // differing tints do not split the batch.
  vertices_.clear();
  indices_.clear();
  for (const ParticleEffect::Particle& p : effect.particles()) {
    glm::vec2 c = view.WorldToScreen(effect.WorldPosition(p));
    float half = 0.5f * effect.SizeOf(p) * ppu;
    // Skipped before its vertices are added, so `base` still matches the next particle's first
    // vertex.
    if (half <= 0.0f) continue;
    SDL_Color color = ToSdl(effect.ColorOf(p));
    int base = static_cast<int>(vertices_.size());
    vertices_.push_back(Vertex(c + glm::vec2(-half, -half), color, {0, 0}));
    vertices_.push_back(Vertex(c + glm::vec2(half, -half), color, {1, 0}));
    vertices_.push_back(Vertex(c + glm::vec2(half, half), color, {1, 1}));
    vertices_.push_back(Vertex(c + glm::vec2(-half, half), color, {0, 1}));
    // Two triangles share the diagonal from the first corner to the third. For the second particle
    // drawn, base is 4 and the indices are 4, 5, 6 and 4, 6, 7.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (!vertices_.empty())
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

// ---- canvases

void SdlPainter::DrawUi(const CameraView& view) {
  // World canvases belong to the scene: all of them go below every overlay canvas, each kind
  // in its own order.
  CollectUiDrawList(uiItems_);
  // Two passes over one list split the canvas kinds without disturbing the order inside each.
  for (bool worldPass : {true, false})
    for (const UiDrawItem& item : uiItems_) {
      if ((item.canvas->renderMode == Canvas::RenderMode::World) != worldPass) continue;
      DrawUiItem(view, item);
    }
  DrawFocusMark();
}

// Reduces both canvas kinds to a UiPlace: a rectangle in screen pixels and the number of pixels
// per canvas unit. A graphic that is neither Image nor Text draws nothing.
void SdlPainter::DrawUiItem(const CameraView& view, const UiDrawItem& item) {
  UiPlace place;
  if (item.canvas->renderMode == Canvas::RenderMode::Overlay) {
    PixelRect r = item.canvas->CanvasToScreen(item.rect);
    place = {{r.x, r.y, r.w, r.h}, item.canvas->scaleFactor()};
  } else {
    // World canvases: canvas units through the canvas object's transform, then the camera.
    auto toScreen = [&](glm::vec2 p) { return view.WorldToScreen(glm::vec2(item.canvas->CanvasToWorld(p))); };
    glm::vec2 a = toScreen(item.rect.min), b = toScreen(item.rect.max);
    // The y axis turns over between world and screen, so the canvas minimum is not the screen
    // minimum; the two mapped corners are sorted again per axis. The result is upright whatever
    // the canvas's rotation.
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    // The scale is measured by sending a step of one canvas unit through the same mapping, which
    // takes in both the canvas's transform and the camera.
    place = {{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, glm::distance(toScreen({0, 0}), toScreen({1, 0}))};
  }
  if (const auto* image = dynamic_cast<const Image*>(item.graphic))
    DrawImage(*image, place);
  else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
    DrawText(*text, place);
}

void SdlPainter::DrawFocusMark() {
  // A bright frame just outside the button that keys and gamepads press, over everything.
  const Button* focused = UiNavigator::focused();
  // The focused button may have been switched off since it got the focus; then no mark is drawn.
  if (!focused || !focused->isActiveAndEnabled()) return;
  PixelRect r = ScreenRectOf(focused->object());
  // The frame is 0.6% of the screen height thick: 5.76 pixels at 960, and never below 3, which is
  // reached at 500.
  float t = std::max(3.0f, 0.006f * static_cast<float>(Screen::height));
  // The top and bottom bars include the corners and the side bars fill just the height between
  // them, so the four do not overlap.
  SDL_FRect sides[] = {{r.x - t, r.y - t, r.w + 2 * t, t},
                       {r.x - t, r.y + r.h, r.w + 2 * t, t},
                       {r.x - t, r.y, t, r.h},
                       {r.x + r.w, r.y, t, r.h}};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 255, 214, 90, 255);
  SDL_RenderFillRectsF(renderer_, sides, 4);
}

// Draws triangles from the centre to each pair of neighbouring rim points. The rim is not closed
// here: a caller wanting a full turn repeats its first point at the end. `rimUv` must be as long
// as `rim`.
void SdlPainter::DrawFan(SDL_Texture* texture, SDL_Color color, glm::vec2 center, glm::vec2 centerUv,
                         std::span<const glm::vec2> rim, std::span<const glm::vec2> rimUv) {
  vertices_.clear();
  indices_.clear();
  vertices_.push_back(Vertex(center, color, centerUv));
  for (std::size_t i = 0; i < rim.size(); ++i) vertices_.push_back(Vertex(rim[i], color, rimUv[i]));
  // Vertex 0 is the centre, so rim pairs start at 1. A rectangle's five rim points make six
  // vertices and four triangles; fewer than two rim points make none, and nothing is drawn.
  for (int i = 1; i + 1 < static_cast<int>(vertices_.size()); ++i)
    indices_.insert(indices_.end(), {0, i, i + 1});
  if (!indices_.empty())
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

// Narrows the work step by step: invisible images leave early, the rectangle is fitted to the
// sprite, sliced images go to DrawSliced, and what remains is a full or partly filled polygon.
void SdlPainter::DrawImage(const Image& image, const UiPlace& place) {
  SDL_Color color = ToSdl(image.drawColor());
  if (color.a == 0) return;
  SDL_Texture* texture = image.sprite ? TextureOf(image.sprite) : nullptr;
  // A null texture means a plain coloured rectangle to DrawFan, so a sprite that failed to load
  // must stop here, or it would show as a solid block.
  if (image.sprite && !texture) return;
  SDL_FRect r = place.rect;
  // Takes the largest rectangle of the sprite's proportions that fits, centred. A 200 by 100
  // sprite in a 100 by 100 box has aspect 2, so w = 100, h = 50 and it moves down by 25.
  if (image.preserveAspect && image.sprite && image.sprite.height() > 0 && r.h > 0) {
    float aspect = static_cast<float>(image.sprite.width()) / image.sprite.height();
    float w = std::min(r.w, r.h * aspect), h = w / aspect;
    r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
  }
  // Also keeps uvOf from dividing by zero.
  if (r.w <= 0 || r.h <= 0) return;

  // Everything is a textured polygon with uv from the rectangle (v down, as texels are stored).
  glm::vec2 origin(r.x, r.y), size(r.w, r.h);
  // Measured against the whole rectangle, not the filled part, so a partial fill uncovers the
  // sprite instead of squeezing it.
  auto uvOf = [&](glm::vec2 p) { return (p - origin) / size; };
  auto quad = [&](glm::vec2 lo, glm::vec2 hi) {
    const glm::vec2 rim[] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, lo};  // closed: the fan ends where it began
    glm::vec2 uv[std::size(rim)];
    for (std::size_t i = 0; i < std::size(rim); ++i) uv[i] = uvOf(rim[i]);
    DrawFan(texture, color, (lo + hi) * 0.5f, uvOf((lo + hi) * 0.5f), rim, uv);
  };
  // Only Simple images are sliced. With preserveAspect the sprite is scaled evenly as a whole,
  // borders included.
  if (image.imageType == Image::Type::Simple && image.sprite.hasBorder() && !image.preserveAspect)
    return DrawSliced(texture, color, image.sprite, r, place.pixelsPerUnit);
  float amount = image.imageType == Image::Type::Filled ? image.fillAmount() : 1.0f;
  if (amount <= 0.0f) return;
  glm::vec2 lo = origin, hi = origin + size;
  if (amount >= 1.0f) return quad(lo, hi);

  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
      // Origin 1 keeps the right end. With the left edge at 100, a width of 200 and an amount of
      // 0.25, lo.x becomes 250 and the right quarter shows.
      if (image.fillOrigin == 1)
        lo.x = hi.x - size.x * amount;
      else
        hi.x = lo.x + size.x * amount;
      return quad(lo, hi);
    case Image::FillMethod::Vertical:
      if (image.fillOrigin == 1)
        hi.y = lo.y + size.y * amount;  // from the top (y down on screen)
      else
        lo.y = hi.y - size.y * amount;
      return quad(lo, hi);
    case Image::FillMethod::Radial360: {
      // Angles with y up: the origin's direction, sweeping clockwise (decreasing) or not.
      static constexpr float kOrigins[] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
      // The clamp keeps an origin chosen for another fill method, or a stray number, inside the
      // four-entry table.
      float start = kOrigins[std::clamp(image.fillOrigin, 0, 3)];
      float dir = image.fillClockwise ? -1.0f : 1.0f;
      float sweep = 360.0f * amount;
      glm::vec2 half = size * 0.5f, center = origin + half;
      // The sweep's two ends and the corners it passes: six points at most.
      float steps[6] = {0.0f, sweep};
      // `steps` holds degrees swept since the start, not absolute angles, so both directions can
      // be compared and sorted alike.
      std::size_t count = 2;
      for (glm::vec2 corner : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
        // The corner's real angle, which depends on the rectangle's shape: 45 degrees for a
        // square, less for the upper right corner of a wide one.
        float a = glm::degrees(std::atan2(corner.y * half.y, corner.x * half.x));
        // How far the sweep travels before it meets this corner. Adding 720 keeps fmod's input
        // positive, as fmod would keep a minus sign. From the left (180) counter-clockwise to the
        // corner at -135: -315 + 720 = 405, so 45 degrees.
        float s = std::fmod((a - start) * dir + 720.0f, 360.0f);
        // A corner that falls on either end is left out, since that end already supplies the
        // point.
        if (s > 0.0f && s < sweep) steps[count++] = s;
      }
      // Six at most: an insertion sort (std::sort's unrolled version draws a false bounds
      // warning from the compiler on so small an array).
      for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = i; j > 0 && steps[j] < steps[j - 1]; --j) std::swap(steps[j], steps[j - 1]);
      glm::vec2 rim[6], uv[6];
      // The points must be in sweep order by now, because the fan joins neighbours. A quarter
      // clockwise from the top of a square has steps 0, 45 and 90: top middle, upper right corner,
      // right middle, giving two triangles.
      for (std::size_t i = 0; i < count; ++i) {
        float a = glm::radians(start + dir * steps[i]);
        glm::vec2 d(std::cos(a), std::sin(a));
        // The distance along `d` to the rectangle's edge is the shorter of the ways to its
        // vertical and horizontal sides. With half = (100, 50) at 45 degrees these are about 141
        // and 71, so the ray ends on the top side. A direction parallel to a side would divide by
        // about zero and gets a huge distance instead.
        float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        rim[i] = center + glm::vec2(d.x, -d.y) * t;  // back to y down
        uv[i] = uvOf(rim[i]);
      }
      DrawFan(texture, color, center, {0.5f, 0.5f}, std::span(rim, count), std::span(uv, count));
      return;
    }
  }
}

// Draws a nine-part sprite as a 4 by 4 grid of vertices: the corners keep their size, the edges
// stretch along one axis and the middle along both.
void SdlPainter::DrawSliced(SDL_Texture* texture, SDL_Color color, const Sprite& sprite, const SDL_FRect& r,
                            float pixelsPerCanvasUnit) {
  glm::vec4 border = sprite.border();  // left, bottom, right, top texels
  glm::vec2 texels(sprite.width(), sprite.height());
  // Screen pixels per sprite texel: canvas units per texel, times pixels per canvas unit.
  float perTexel = kCanvasUnitsPerSpriteUnit / sprite.pixelsPerUnit() * pixelsPerCanvasUnit;
  float left = border.x * perTexel, right = border.z * perTexel, top = border.w * perTexel,
        bottom = border.y * perTexel;
  // A rectangle smaller than its corners shrinks them alike.
  float fitX = left + right > r.w ? r.w / (left + right) : 1.0f,
        fitY = top + bottom > r.h ? r.h / (top + bottom) : 1.0f;
  // When the borders are too wide the inner lines meet. Borders of 30 and 30 in a width of 40
  // shrink by 2/3 to 20 each, and the middle column has no width left.
  float xs[4] = {r.x, r.x + left * fitX, r.x + r.w - right * fitX, r.x + r.w};
  float ys[4] = {r.y, r.y + top * fitY, r.y + r.h - bottom * fitY, r.y + r.h};
  // Texture positions use the unshrunk borders, so a squeezed corner still shows its whole
  // picture.
  float us[4] = {0.0f, border.x / texels.x, 1.0f - border.z / texels.x, 1.0f};
  // v runs down, so the top border comes first, while the vec4 lists the bottom before the top.
  float vs[4] = {0.0f, border.w / texels.y, 1.0f - border.y / texels.y, 1.0f};
  vertices_.clear();
  indices_.clear();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) vertices_.push_back(Vertex({xs[x], ys[y]}, color, {us[x], vs[y]}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      // `a` is the cell's upper left vertex; a + 1 is to its right and a + 4 below it. The middle
      // cell has a = 5 and the triangles 5, 6, 10 and 5, 10, 9.
      int a = y * 4 + x;
      indices_.insert(indices_.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
    }
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
}

// Builds a request, settles the pixel size, gets the rendered block, places it by its alignment
// and draws the outline, the text and the caret in that order.
void SdlPainter::DrawText(const Text& text, const UiPlace& place) {
  // Unscaled time is read, so the blink does not follow the game's time scale.
  bool caret = text.showCaret && std::fmod(Time::unscaledTime, 1.0) < 0.5;  // blinks once a second
  // Empty text still goes on when a caret is due, so an empty field can show where typing starts.
  if (text.text.empty() && !caret) return;
  SDL_Color color = ToSdl(text.drawColor());
  if (color.a == 0) return;
  const SDL_FRect& r = place.rect;
  // Assigned into the same request every time, so that its strings keep their storage.
  TextRequest& request = textRequest_;
  request.text = text.text;
  request.family = text.font;
  request.bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  request.italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
  // 0 stands for no wrapping, so a wrapped box narrower than a pixel is raised to 1 to stay
  // wrapped.
  request.wrapWidth = text.wrapping ? std::max(1, static_cast<int>(r.w)) : 0;
  request.align = HorizontalOf(text.alignment);
  request.lineSpacing = text.lineSpacing;
  request.pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * place.pixelsPerUnit)));
  if (text.bestFit && !text.text.empty()) {
    // The largest size that fits, by bisection over whole pixels.
    int lo = std::max(1, static_cast<int>(std::lround(text.bestFitMinSize * place.pixelsPerUnit)));
    // Holding `hi` at `lo` or above covers a maximum set below the minimum; the minimum then wins.
    int hi = std::max(lo, static_cast<int>(std::lround(text.bestFitMaxSize * place.pixelsPerUnit)));
    // Each trial writes its size into the shared request, which is why the final size is stored
    // again after the search.
    auto fits = [&](int px) {
      request.pixelSize = px;
      int w = 0, h = 0;
      text_.Measure(request, w, h);
      // Wrapped text is judged by height alone, since its lines are already broken to the box's
      // width.
      return h <= r.h && (text.wrapping || w <= r.w);
    };
    while (lo < hi) {
      // Rounding up makes the loop end: with lo = 10 and hi = 11, rounding down would try 10 again
      // and again. From 10 to 20 with 13 as the largest fit, it tries 15, 12, 13 and 14 and stops
      // at 13. If not even the minimum fits, the minimum is used.
      int mid = (lo + hi + 1) / 2;
      if (fits(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    request.pixelSize = lo;
  }
  const TextBlock& block = text_.Get(request);
  // An empty block has no height, so the font size stands in and the caret is aligned as a line of
  // text would be.
  int height = block.height > 0 ? block.height : request.pixelSize;
  // These are the shares of the free space put before the block: 0 at the left or top, 0.5 in the
  // middle, 1 at the right or bottom.
  float fx = 0.5f * HorizontalOf(text.alignment), fy = 0.5f * VerticalOf(text.alignment);
  // Whole pixels keep the glyphs sharp. An 81-pixel block centred in a 200-pixel box at x = 10
  // lands on 69.5 and moves to 70.
  float x = std::round(r.x + (r.w - block.width) * fx), y = std::round(r.y + (r.h - height) * fy);
  float bw = static_cast<float>(block.width), bh = static_cast<float>(block.height);
  // Only the drawn rectangle grows; the layout and the font size stay as they were. A centred
  // block 100 wide at scale 1.5 becomes 150 wide and starts 25 pixels further left.
  if (text.drawScale != 1.0f && text.drawScale > 0.0f) {
    // Stretched about the aligned point: the middle for centred text, a corner for a corner.
    float px = x + bw * fx, py = y + static_cast<float>(height) * fy;
    bw *= text.drawScale;
    bh *= text.drawScale;
    x = px - bw * fx;
    y = py - static_cast<float>(height) * text.drawScale * fy;
  }
  if (block.texture && text.outlineColor.a > 0.0f) {
    // The rim: the glyphs drawn in the outline colour at eight offsets around their place.
    SDL_Color rim = ToSdl(text.outlineColor);
    const float w = std::max(1.0f, std::round(text.outlineWidth * place.pixelsPerUnit));
    SDL_SetTextureColorMod(block.texture, rim.r, rim.g, rim.b);
    // The outline fades with the text: an opaque rim on text of alpha 128 is drawn at 128.
    SDL_SetTextureAlphaMod(block.texture, static_cast<Uint8>(rim.a * color.a / 255));
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        if (dx == 0 && dy == 0) continue;
        SDL_FRect at{x + dx * w, y + dy * w, bw, bh};
        SDL_RenderCopyF(renderer_, block.texture, nullptr, &at);
      }
  }
  if (block.texture) {
    // The outline left its own mods on this same texture, so both are set again here. Drawn last,
    // the fill covers the inner part of the rim.
    SDL_SetTextureColorMod(block.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(block.texture, color.a);
    SDL_FRect dst{x, y, bw, bh};
    SDL_RenderCopyF(renderer_, block.texture, nullptr, &dst);
  }
  if (caret) {
    float lineHeight =
        block.lineHeight > 0 ? static_cast<float>(block.lineHeight) : static_cast<float>(height);
    // The bar is a sixteenth of the font size wide, but at least 2 pixels: 48-pixel text gets 3.
    // It stands one pixel clear of the block's caret position.
    SDL_FRect bar{x + block.caretX + 1.0f, y + block.caretY, std::max(2.0f, request.pixelSize / 16.0f),
                  lineHeight};
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &bar);
  }
}

}
