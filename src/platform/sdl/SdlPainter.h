#pragma once
// Private to the SDL backend: draws one frame on an SDL renderer from the engine's state: the
// camera's background, the world's draw list, then the canvases' Images and Texts. Owns the
// textures it makes (per sprite, per tiled sprite and size, per text block); they belong to the
// renderer and go with the painter.

#include <SDL.h>

#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlText.h"
#include "platform/ui/Canvas.h"

namespace ember {

class Image;
class Text;

class SdlPainter {
 public:
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  /// Draws the whole frame on a target of `viewport` pixels.
  void DrawFrame(glm::ivec2 viewport);

 private:
  struct Cached {
    std::shared_ptr<const SpriteData> keep;  // the key's data stays alive while cached
    SDL_Texture* texture = nullptr;
  };
  /// Where a graphic lands on the screen and how many pixels a canvas unit is there.
  struct UiPlace {
    SDL_FRect rect;
    float pixelsPerUnit;
  };

  SDL_Texture* TextureOf(const Sprite& sprite);
  /// The sprite's shape in white (its alpha kept): drawn tinted over it for an overlay.
  SDL_Texture* SilhouetteOf(const Sprite& sprite);
  SDL_Texture* TiledTextureOf(const Sprite& sprite, glm::vec2 repeat);
  SDL_Texture* Dot();
  bool TexelsOf(const SpriteData& data, std::vector<std::uint8_t>& out);
  SDL_Texture* MakeTexture(int width, int height, const std::vector<std::uint8_t>& rgba);

  void DrawQuad(const CameraView& view, const WorldQuad& quad);
  void DrawLine(const CameraView& view, const LineRenderer& line);
  void DrawParticles(const CameraView& view, const ParticleEffect& effect);
  void DrawUi(const CameraView& view);
  void DrawUiItem(const CameraView& view, const UiDrawItem& item);
  void DrawFocusMark();
  void DrawImage(const Image& image, const UiPlace& place);
  void DrawText(const Text& text, const UiPlace& place);
  /// Nine-slice: the sprite's border texels keep their size, the middle stretches.
  void DrawSliced(SDL_Texture* texture, SDL_Color color, const Sprite& sprite, const SDL_FRect& rect,
                  float pixelsPerCanvasUnit);
  /// A filled convex fan around `center` through `rim` (screen pixels), textured by uv.
  void DrawFan(SDL_Texture* texture, SDL_Color color, glm::vec2 center, glm::vec2 centerUv,
               std::span<const glm::vec2> rim, std::span<const glm::vec2> rimUv);

  SDL_Renderer* renderer_;
  SdlText text_;
  glm::vec2 viewport_{0.0f};
  std::unordered_map<const SpriteData*, Cached> textures_;
  std::map<std::tuple<const SpriteData*, int, int>, Cached> tiled_;
  std::unordered_map<const SpriteData*, Cached> silhouettes_;
  SDL_Texture* dot_ = nullptr;
  // Reused every frame, so that drawing allocates nothing once the frame's sizes are reached.
  std::vector<DrawItem> items_;
  std::vector<UiDrawItem> uiItems_;
  LineMesh lineMesh_;
  TextRequest textRequest_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}
