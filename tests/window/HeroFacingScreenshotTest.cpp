// Pictures of the hero as he walks, drawn offscreen. His art faces right: walking right (and
// straight up or down, which face the same side) shows it as drawn, walking left shows its
// mirror image, texel for texel, and never upside down.

#include <gtest/gtest.h>

#include <cmath>

#include "arena/PlayerController.h"
#include "platform/input/VariableJoystick.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

bool SameColour(Color a, Color b) {
  auto near = [](float x, float y) { return std::abs(x - y) < 0.5f / 255.0f; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

TEST(HeroFacingScreenshotTest, TheHeroLooksTheWayHeWalks) {
  Arena arena;
  arena.StopEnemies();
  PlayerController& hero = *PlayerController::instance;
  // Nothing flies over him: the weapons are put away and their shots given time to leave.
  arena.Object("Player/Weapons").SetActive(false);
  arena.Step(120);
  SdlBackend sdl;
  ASSERT_TRUE(sdl.Open({.mode = SdlMode::Offscreen})) << sdl.error();
  arena.engine().AddSystem(&sdl);
  const SpriteRenderer& art = *hero.sp[hero.选中的是第几个]->GetComponent<SpriteRenderer>();

  struct Case {
    const char* walking;
    glm::vec2 stick;
    bool mirrored;
  } cases[] = {
      {"right", {1, 0}, false},
      {"left", {-1, 0}, true},
      {"up", {0, 1}, false},
      {"down", {0, -1}, false},
  };
  for (const Case& c : cases) {
    hero.variableJoystick->Hold(c.stick);
    arena.Step(4);
    SdlFrame frame;
    ASSERT_TRUE(sdl.ReadFrame(frame)) << sdl.error();
    const Sprite& drawn = art.sprite;  // the animation frame this picture shows
    ASSERT_TRUE(drawn) << c.walking;
    ASSERT_EQ(drawn.pivot(), glm::vec2(0.5f)) << "the hero stands centred on his position";
    CameraView view = MainCameraView({static_cast<float>(frame.width), static_cast<float>(frame.height)});
    glm::vec3 at = art.transform().position();
    glm::vec2 centre = view.WorldToScreen({at.x, at.y});
    float texel = view.pixelsPerUnit() / drawn.pixelsPerUnit();  // screen pixels per texel

    // Every opaque texel of the art against the middle of its block on the screen.
    int opaque = 0, wrong = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        Color want = drawn.TexelAt(x, y);
        if (want.a < 1.0f) continue;
        ++opaque;
        int column = c.mirrored ? drawn.width() - 1 - x : x;
        glm::vec2 p =
            centre + (glm::vec2(column, y) + 0.5f - 0.5f * glm::vec2(drawn.width(), drawn.height())) * texel;
        wrong += SameColour(frame.At(static_cast<int>(p.x), static_cast<int>(p.y)), want) ? 0 : 1;
      }
    EXPECT_GT(opaque, 60) << c.walking;
    EXPECT_EQ(wrong, 0) << "walking " << c.walking << ", of " << opaque << " texels, "
                        << (c.mirrored ? "mirrored" : "as drawn");
  }
  arena.engine().RemoveSystem(&sdl);
  sdl.Close();
}

}
}
