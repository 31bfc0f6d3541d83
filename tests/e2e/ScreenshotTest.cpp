// The program's screenshot of the arena: the hero at the centre over the textured map.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

struct Picture {
  SDL_Surface* surface = nullptr;
  explicit Picture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface); }
  std::uint32_t At(int x, int y) const {
    return static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
  }
  /// The colours of a rectangle of the picture.
  std::set<std::uint32_t> Colours(int x0, int y0, int w, int h) const {
    std::set<std::uint32_t> out;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) out.insert(At(x, y));
    return out;
  }
  /// How many pixels of a rectangle have colours outside `known`.
  int Foreign(int x0, int y0, int w, int h, const std::set<std::uint32_t>& known) const {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += known.count(At(x, y)) ? 0 : 1;
    return n;
  }
};

TEST(ScreenshotTest, HeroStandsAtTheCentreOverTheMap) {
  TempDir dir;
  const auto shot = dir / "shot.png";
  ProgramResult r = RunProgram({"--headless", "--scene", "Main", "--seconds", "2", "--joystick", "0,1",
                                "--data-dir", (dir / "data").string(), "--screenshot", shot.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  Picture picture(shot);
  ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
  EXPECT_EQ(picture.surface->w, 540);
  EXPECT_EQ(picture.surface->h, 960);

  // The map's own colours, from a band at the bottom where nothing else stands.
  std::set<std::uint32_t> map = picture.Colours(0, 700, 540, 200);
  EXPECT_GE(map.size(), 4u) << "a textured map, not a flat fill";
  EXPECT_LE(map.size(), 64u) << "a pixel-art palette";
  // The hero: a block of colours the map does not have, at the centre of the view.
  EXPECT_GE(picture.Foreign(270 - 32, 480 - 32, 64, 64, map), 200);
  // Around it the map pattern fills the view (the HUD above, a few shots and enemies aside).
  EXPECT_LE(picture.Foreign(0, 200, 540, 700, map), 540 * 700 / 8);
}

}
}
