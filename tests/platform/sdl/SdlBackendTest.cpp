// The SDL backend: frames drawn offscreen show the world where the camera puts it and the
// canvases' images and Chinese text as laid out; the window's events reach keys, pointer,
// focus and text fields.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/UI.h"
#include "support/SdlEvents.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

// Without a display and a sound card, as the tests run.
const bool kHeadlessDrivers = [] {
  // The 0 leaves a value already in the environment as it is, so a run can still choose a real
  // driver. The lambda runs while the program's statics are set up, before any test opens SDL,
  // which reads these variables when it starts.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

/// Pixels' bounds, inclusive; empty when nothing matched.
struct Bounds {
  // The minima start very high and the maxima below zero, so the first pixel sets all four, and a
  // maxX still at -1 means nothing matched. Both ends count, hence the + 1 in the sizes: columns
  // 366 to 397 are 32 wide.
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool empty() const { return maxX < 0; }
  int width() const { return empty() ? 0 : maxX - minX + 1; }
  int height() const { return empty() ? 0 : maxY - minY + 1; }
  void Add(int x, int y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
};

// Scans the whole frame and gives one rectangle around all matching pixels. Separate patches of a
// colour are joined into it, so a test that measures a shape needs that colour in one place.
Bounds Where(const SdlFrame& frame, const std::function<bool(Color)>& match) {
  Bounds b;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (match(frame.At(x, y))) {
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
      }
  return b;
}

// Channels run from 0 to 1. The tight limits leave out blended edge pixels and anything tinted or
// covered in part, so the bounds are those of the solid colour.
bool IsRed(Color c) {
  return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
}
bool IsGreen(Color c) {
  return c.g > 0.9f && c.r < 0.1f && c.b < 0.1f;
}
// Looks at the red channel alone, which is enough for light text on a dark ground. Half-covered
// edge pixels of a glyph fall on either side of 0.5, one reason why the text tests allow ranges.
bool IsBright(Color c) {
  return c.r > 0.5f;
}

// Writes four small sprites into a temporary content directory and builds scenes from JSON against
// them. The backend is left closed, since each test or derived fixture chooses between an
// offscreen surface and a window. A test then changes the scene, takes a frame and measures
// colours in it.
class SdlTest : public ::testing::Test {
 protected:
  SdlTest() {
    // 16 texels at 16 per unit make a square of one world unit, which is 64 pixels on the 540 ×
    // 960 screen.
    Write("resources/Art/red.pix", R"({"pixelsPerUnit": 16, "palette": {"r": "#ff0000"}, "rows": [
      "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
      "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
      "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
      "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr"]})");
    // Also one unit wide, from 2 texels at 2 per unit, so red and green squares have equal size on
    // the screen in spite of their different resolutions.
    Write("resources/Art/green.pix",
          R"({"pixelsPerUnit": 2, "palette": {"g": "#00ff00"}, "rows": ["gg", "gg"]})");
    // A frame one texel wide around a green middle; 4 canvas units (pixels here) per texel.
    Write("resources/Art/frame.pix", R"({"pixelsPerUnit": 25, "border": [1, 1, 1, 1],
      "palette": {"r": "#ff0000", "g": "#00ff00"}, "rows": ["rrrr", "rggr", "rggr", "rrrr"]})");
    // Two unlike halves show which way a sprite faces and where a tile begins. At one texel per
    // unit it measures 2 × 1 units.
    Write("resources/Art/stripe.pix",
          R"({"pixelsPerUnit": 1, "palette": {"r": "#ff0000", "g": "#00ff00"}, "rows": ["rg"]})");
    content = std::make_unique<Content>(dir.path());
  }
  // The backend is closed while the engine and the content still exist. The sprite cache is static
  // and outlives the fixture, so it is emptied here; the next test has its own directory and its
  // own Content.
  ~SdlTest() override {
    sdl.Close();
    Sprite::ClearStoreCache();
  }

  // An ofstream does not create directories, so they are made first. The stream is a temporary
  // that closes at the end of its statement, so the file is complete when Write returns.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << text;
  }
  // Builds into the active scene. Tests that call this again destroy the earlier canvas and tick
  // first, so that the two are not drawn together. Malformed JSON throws and fails the test.
  void Build(const std::string& sceneJson) {
    content->BuildFromJson(Json::parse(sceneJson), "test scene", engine.activeScene());
  }
  // The assertion leaves this helper but not the test that called it, so after a failed open the
  // test runs on and its later checks fail too.
  void OpenOffscreen() {
    ASSERT_TRUE(sdl.Open({.mode = SdlMode::Offscreen, .width = 540, .height = 960})) << sdl.error();
  }
  // Offscreen, asking for the frame is what draws it, so a change to a component shows in the next
  // call without a tick. If reading fails, the failure is recorded and the frame is returned as it
  // stands.
  SdlFrame Frame() {
    SdlFrame frame;
    EXPECT_TRUE(sdl.ReadFrame(frame)) << sdl.error();
    return frame;
  }

  // Members are destroyed in reverse order: the backend first, then the content, the engine and
  // last the directory that the sprites came from.
  TempDir dir;
  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
  std::unique_ptr<Content> content;
  SdlBackend sdl;
};

TEST_F(SdlTest, ScreenshotShowsSpritesWhereTheCameraPutsThem) {
  OpenOffscreen();
  EXPECT_EQ(Screen::width, 540);
  EXPECT_EQ(Screen::height, 960);
  // 7.5 units up and down on 960 pixels: 64 pixels per unit. The green square is drawn later
  // (higher order) over the right half of the red one.
  Build(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
    {"name": "Red", "transform": {"position": [2, 3]},
     "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/red"}]},
    {"name": "Green", "transform": {"position": [2.5, 3]},
     "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/green", "sortingOrder": 1}]}]})");
  SdlFrame frame = Frame();
  Bounds red = Where(frame, IsRed), green = Where(frame, IsGreen);
  // The screen's centre is (270, 480) and its y runs down. Red's centre is 2 × 64 = 128 to the
  // right and 3 × 64 = 192 up, and half its size is 32, so its left edge is 366 and its top 256.
  EXPECT_EQ(red.minX, 270 + 128 - 32);
  EXPECT_EQ(red.minY, 480 - 192 - 32);
  // Green begins at 270 + 160 - 32 = 398, which leaves columns 366 to 397 of the red square in
  // view.
  EXPECT_EQ(red.width(), 32) << "the right half lies under the green square";
  EXPECT_EQ(red.height(), 64);
  EXPECT_EQ(green.minX, 270 + 160 - 32);
  EXPECT_EQ(green.width(), 64);

  // With the camera on the red square, that square moves to the middle of the screen: its left
  // edge is now at 238 and its top at 448. No tick lies between the move and the frame.
  Find("Camera")->transform().SetPosition({2, 3, -10});
  frame = Frame();
  red = Where(frame, IsRed);
  EXPECT_EQ(red.minX, 270 - 32) << "the camera follows its object";
  EXPECT_EQ(red.minY, 480 - 32);

  std::filesystem::path shot = dir / "shot.png";
  ASSERT_TRUE(sdl.Screenshot(shot)) << sdl.error();
  SDL_Surface* loaded = IMG_Load(shot.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader picks a pixel format to suit the file. RGBA32 fixes the order of the bytes in
  // memory as red, green, blue, alpha on any machine, so the texel can be compared byte by byte.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 540);
  EXPECT_EQ(rgba->h, 960);
  // Rows may be padded, so the row offset uses the pitch and not 540 × 4. Column 250 lies in the
  // visible red, between its left edge at 238 and the green square's at 270.
  const auto* texel = static_cast<const std::uint8_t*>(rgba->pixels) + 480 * rgba->pitch + 250 * 4;
  EXPECT_EQ((std::vector<int>{texel[0], texel[1], texel[2], texel[3]}), (std::vector<int>{255, 0, 0, 255}));
  SDL_FreeSurface(rgba);
}

TEST_F(SdlTest, TiledSpritesRepeatFromTheLowerLeftCorner) {
  OpenOffscreen();
  // A 2 × 1 unit tile (red | green) over 5 × 2 units: red, green, red, green, red (cut at 5).
  Build(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
    {"name": "Floor", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/stripe",
      "drawMode": "Tiled", "size": [5, 2]}]}]})");
  SdlFrame frame = Frame();
  // Made for the same size as the frame, so that WorldToScreen gives pixel positions in it.
  CameraView view = MainCameraView({540, 960});
  for (int column = 0; column < 5; ++column) {
    // The floor is centred on the origin and spans -2.5 to 2.5 by -1 to 1. The samples at x = -2,
    // -1, 0, 1, 2 are the middles of its columns, and y = -0.5 is the middle of the lower row.
    glm::vec2 p = view.WorldToScreen({-2.0f + column, -0.5f});
    EXPECT_EQ(column % 2 == 0 ? IsRed(frame.At(p.x, p.y)) : IsGreen(frame.At(p.x, p.y)), true)
        << "column " << column;
  }
  // Counts both colours against the black ground, so the bounds are those of the whole floor: the
  // last tile must be cut at 5 units and not run on to 6.
  Bounds all = Where(frame, [](Color c) { return c.r > 0.5f || c.g > 0.5f; });
  EXPECT_EQ(all.width(), 5 * 64);
  EXPECT_EQ(all.height(), 2 * 64);
}

TEST_F(SdlTest, AnOverlayMovesTheSpritesPixelsTowardsItsColourWithinItsShape) {
  OpenOffscreen();
  // The frame sprite: red border, green middle; its overlay is half-strength white.
  Build(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
    {"name": "Frame", "transform": {"scale": 8}, "components": [{"type": "SpriteRenderer",
      "sprite": "sprite:Art/frame", "overlay": [1, 1, 1, 0.5]}]}]})");
  SdlFrame frame = Frame();
  auto* renderer = Find("Frame")->GetComponent<SpriteRenderer>();
  WorldQuad quad = QuadOf(*renderer);
  CameraView view = MainCameraView({540, 960});
  glm::vec2 middle = view.WorldToScreen(quad.center);
  // The sprite is four texels wide, so its right border covers 0.25 to 0.5 of the width from the
  // centre, and 0.45 falls well inside it.
  glm::vec2 edge = view.WorldToScreen(quad.center + glm::vec2(quad.size.x * 0.45f, 0.0f));
  for (auto [at, texel] : {std::pair{middle, Color{0, 1, 0, 1}}, std::pair{edge, Color{1, 0, 0, 1}}}) {
    // The wanted colour comes from the quad's own Shade, so this checks that the backend's pixels
    // agree with the sprite's shading rule. The tolerance of 0.02 is about five steps of an 8-bit
    // channel.
    Color want = quad.Shade(texel), got = frame.At(at.x, at.y);
    EXPECT_NEAR(got.r, want.r, 0.02f);
    EXPECT_NEAR(got.g, want.g, 0.02f);
    EXPECT_NEAR(got.b, want.b, 0.02f);
  }
  // A full width from the centre is half a width beyond the edge. An overlay drawn as a plain
  // rectangle larger than the sprite would lighten the black here.
  glm::vec2 outside = view.WorldToScreen(quad.center + glm::vec2(quad.size.x, 0.0f));
  EXPECT_EQ(frame.At(outside.x, outside.y), (Color{0, 0, 0, 1})) << "nothing is drawn beside the sprite";

  renderer->overlay.a = 0;
  frame = Frame();
  EXPECT_TRUE(IsGreen(frame.At(middle.x, middle.y))) << "no overlay: the sprite as it is";
}

TEST_F(SdlTest, SpritesTurnAndFlipAsTheWorldDoes) {
  OpenOffscreen();
  Build(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
    {"name": "Stripe", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/stripe"}]}]})");
  // The stripe is red on its left half and green on its right, 2 × 1 units.
  struct Case {
    // Positive angles turn anticlockwise in a world whose y runs up. At 90 degrees green therefore
    // lies above red, which is -1 in screen y. The flip comes before the turn: flipped, green
    // starts on the left, and 90 degrees then carry it below.
    float degrees;
    bool flipX;
    glm::vec2 greenFromRed;  // direction from the red half's centre to the green half's, screen y down
  } cases[] = {
      {0, false, {1, 0}}, {90, false, {0, -1}}, {-90, false, {0, 1}}, {0, true, {-1, 0}}, {90, true, {0, 1}}};
  SceneObject& stripe = *Find("Stripe");
  for (const Case& c : cases) {
    stripe.transform().SetEulerAngles({0, 0, c.degrees});
    stripe.GetComponent<SpriteRenderer>()->flipX = c.flipX;
    SdlFrame frame = Frame();
    Bounds red = Where(frame, IsRed), green = Where(frame, IsGreen);
    // Minimum plus maximum is twice a centre, so d is twice the step from red's centre to green's.
    // Normalizing drops that factor and leaves the direction.
    glm::vec2 d((green.minX + green.maxX) - (red.minX + red.maxX),
                (green.minY + green.maxY) - (red.minY + red.maxY));
    d = glm::normalize(d);
    EXPECT_NEAR(d.x, c.greenFromRed.x, 0.05f) << c.degrees << " degrees, flipX " << c.flipX;
    EXPECT_NEAR(d.y, c.greenFromRed.y, 0.05f) << c.degrees << " degrees, flipX " << c.flipX;
  }
}

TEST_F(SdlTest, ChineseTextInksTheExpectedExtent) {
  OpenOffscreen();
  // No scaler: a canvas unit is a pixel; glyphs are 48 pixels, full-width ones one em apart.
  auto scene = [](const std::string& text) {
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [500, 100]},
        {"type": "Text", "text": ")" +
           text + R"(", "fontSize": 48, "alignment": "MiddleCenter"}]}]}]})";
  };
  Build(scene("烈焰竞技场"));
  SdlFrame title = Frame();
  Bounds ink = Where(title, IsBright);
  ASSERT_FALSE(ink.empty()) << "the text drew nothing: no Chinese font?";
  // Five glyphs of 48 pixels take 240, and the ink is a little narrower because glyphs have space
  // at their sides. Ranges stand in for exact sizes as the shapes depend on the font found.
  EXPECT_GE(ink.width(), 220) << "five full-width glyphs";
  EXPECT_LE(ink.width(), 242);
  EXPECT_GE(ink.height(), 34);
  EXPECT_LE(ink.height(), 48);
  EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 270.0, 6.0) << "centred in its rectangle";
  EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 480.0, 12.0);

  // Missing-glyph boxes look alike whatever the characters; real glyphs do not.
  Destroy(*Find("Canvas"));
  // The tick comes before the next Build so that the old canvas is gone when another of the same
  // name is made.
  engine.Tick();
  // The same characters in reverse fill the same places, so identical boxes would give an almost
  // identical picture. The middle character stays where it was; the other four places must change.
  Build(scene("场技竞焰烈"));
  SdlFrame reversed = Frame();
  int differing = 0;
  for (int y = ink.minY; y <= ink.maxY; ++y)
    for (int x = ink.minX; x <= ink.maxX; ++x)
      differing += IsBright(title.At(x, y)) != IsBright(reversed.At(x, y));
  // At least a tenth of the ink's rectangle must differ. For ink of 230 × 44 pixels that is more
  // than 1012 pixels, well above stray differences at the edges.
  EXPECT_GT(differing, ink.width() * ink.height() / 10) << "the glyphs are the characters' own";

  // A closing mark does not begin a line: the character before it goes down with it. Three
  // glyphs fit the width, so the first line would be 一二三 and the second would begin with "，".
  Destroy(*Find("Canvas"));
  engine.Tick();
  // Three glyphs take 144 of the 150 pixels and a fourth would need 192. Moving 三 down with its
  // comma leaves two on the first line, 96 pixels at most.
  Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [150, 300]},
        {"type": "Text", "text": "一二三，四", "fontSize": 48, "alignment": "UpperLeft"}]}]}]})");
  SdlFrame wrapped = Frame();
  Bounds block = Where(wrapped, IsBright);
  ASSERT_FALSE(block.empty());
  Bounds firstLine;
  // Forty rows from the top of the ink are fewer than a glyph's 48 pixels, so the second line's
  // ink stays out of the measurement.
  for (int y = block.minY; y < block.minY + 40; ++y)
    for (int x = block.minX; x <= block.maxX; ++x)
      if (IsBright(wrapped.At(x, y))) firstLine.Add(x, y);
  EXPECT_LE(firstLine.width(), 100) << "two glyphs on the first line";
}

TEST_F(SdlTest, ImagesFillTheirShareAndShowTheirTint) {
  OpenOffscreen();
  // A 200 × 200 pixel image at the centre: x 170 ... 370, y 380 ... 580 on the screen.
  struct Sample {
    // Screen pixels, with y running down. Points sit a few pixels or more away from the edge they
    // test, so smoothing there cannot change the answer.
    glm::vec2 at;
    bool filled;
  };
  // The fields are JSON members spliced into the Image. Radial samples lie 50 pixels from the
  // centre, one in each quadrant. For the framed panel, one border texel is 4 pixels wide, so red
  // ends at 174 and x = 176 is already the middle; a sprite stretched whole would have a border of
  // 200 / 4 = 50 pixels and be red there.
  struct Case {
    const char* what;
    const char* fields;
    std::vector<Sample> samples;
  } cases[] = {
      {"simple", R"("imageType": "Simple")", {{{180, 390}, true}, {{360, 570}, true}, {{160, 480}, false}}},
      {"half from the left",
       R"("imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5)",
       {{{200, 480}, true}, {{340, 480}, false}}},
      {"half from the right",
       R"("imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5, "fillOrigin": 1)",
       {{{200, 480}, false}, {{340, 480}, true}}},
      {"a quarter from the bottom",
       R"("imageType": "Filled", "fillMethod": "Vertical", "fillAmount": 0.25)",
       {{{270, 560}, true}, {{270, 450}, false}}},
      {"a quarter turn clockwise from the top",
       R"("imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25, "fillOrigin": 2)",
       {{{320, 430}, true}, {{220, 430}, false}, {{320, 530}, false}, {{220, 530}, false}}},
      {"three quarters clockwise from the bottom",
       R"("imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.75, "fillOrigin": 0)",
       {{{220, 530}, true}, {{220, 430}, true}, {{320, 430}, true}, {{320, 530}, false}}},
      {"a framed panel keeps its frame's width",
       R"("sprite": "sprite:Art/frame")",
       {{{172, 480}, true},
        {{176, 480}, false},
        {{368, 480}, true},
        {{270, 382}, true},
        {{270, 386}, false}}},
  };
  for (const Case& c : cases) {
    Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
        {"type": "Image", "color": "#ff0000", )" +
          std::string(c.fields) + "}]}]}]}");
    SdlFrame frame = Frame();
    for (const Sample& s : c.samples)
      EXPECT_EQ(IsRed(frame.At(s.at.x, s.at.y)), s.filled) << c.what << " at " << s.at.x << ", " << s.at.y;
    // Each case starts without the previous image; a fuller one left behind would show red where
    // the next expects none.
    Destroy(*Find("Canvas"));
    engine.Tick();
  }

  Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}]}]}]})");
  // Set straight on the component, with no button or pointer involved. The image has neither
  // sprite nor colour of its own and draws white, so the tint alone gives the result. Half of 255
  // rounds to 127 or 128, that is 0.498 or 0.502, hence the tolerance.
  Find("Canvas/Button")->GetComponent<Image>()->tint = {0.5f, 0.5f, 0.5f, 1.0f};  // a pressed button's
  Color pressed = Frame().At(270, 480);
  EXPECT_NEAR(pressed.r, 0.5f, 0.01f);
}

// Runs the same sprites and scenes through a window. Input works through the engine's input system
// here, while tests that need the window drawn by a tick add the backend as a system themselves.
class SdlWindowTest : public SdlTest {
 protected:
  void SetUp() override {
    // Opened in SetUp and not in a constructor because skipping returns from the function, which a
    // constructor does not allow. Without vsync a tick does not wait for a display.
    if (!sdl.Open({.mode = SdlMode::Window, .width = 540, .height = 960, .vsync = false}))
      GTEST_SKIP() << "no video driver for a window: " << sdl.error();
    engine.AddSystem(&input);
    sdl.UseInputSystem(input);
  }
  // Runs after a skipped SetUp as well. The quit and focus flags are static, so they are put back
  // for later tests in the same process. The base destructor closes the backend again, so Close
  // has to accept a second call.
  void TearDown() override {
    sdl.Close();
    Application::ClearQuit();
    Application::SetFocused(true);
  }
  // Belongs to the derived class and is destroyed before the base's backend, which has been told
  // to use it. TearDown closes the backend while this still exists.
  InputSystem input;
};

TEST_F(SdlWindowTest, EventsReachKeysPointerFocusAndFields) {
  Build(
      R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasRaycaster"}], "children": [
    {"name": "Go", "components": [{"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, 200]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Name", "components": [{"type": "RectTransform", "sizeDelta": [300, 80]}, {"type": "Image"},
      {"type": "InputField", "textComponent": "#Canvas/Name/Label:Text"}],
     "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}]})");
  int clicks = 0;
  Find("Canvas/Go")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  auto* field = Find("Canvas/Name")->GetComponent<InputField>();

  // Events wait in SDL's queue until the next tick reads them. W gets no release here, so it
  // counts as held until its key-up is pushed for the second tick.
  PushSdlEvent(SdlKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  PushSdlEvent(SdlKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  engine.Tick();
  EXPECT_TRUE(Keyboard::GetKey(Key::W));
  EXPECT_TRUE(Keyboard::GetKeyDown(Key::Escape)) << "a key read in the input step counts in that frame";
  PushSdlEvent(SdlKeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  engine.Tick();
  EXPECT_FALSE(Keyboard::GetKey(Key::W));

  // The button's centre is 200 pixels above the screen's.
  PushSdlEvent(SdlMouseEvent(SDL_MOUSEBUTTONDOWN, {270, 280}));
  PushSdlEvent(SdlMouseEvent(SDL_MOUSEBUTTONUP, {270, 280}));
  engine.Tick();
  EXPECT_EQ(clicks, 1);

  // The field sits at the screen's centre. Typed text goes to the focused field, so this click has
  // to come before the text event.
  PushSdlEvent(SdlMouseEvent(SDL_MOUSEBUTTONDOWN, {270, 480}));
  PushSdlEvent(SdlMouseEvent(SDL_MOUSEBUTTONUP, {270, 480}));
  engine.Tick();
  ASSERT_TRUE(field->isFocused());
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  // The text is UTF-8, three bytes to a character. The backspace queued behind it must remove a
  // whole character, from nine bytes to six, and must be handled after the text in the same tick.
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "玩家一");
  PushSdlEvent(typed);
  PushSdlEvent(SdlKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
  engine.Tick();
  EXPECT_EQ(field->text(), "玩家");
  EXPECT_TRUE(SDL_IsTextInputActive()) << "the platform's text input runs while a field has the focus";

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  PushSdlEvent(focus);
  SDL_Event quit{};
  // A quit event leaves a request for the program to act on; the tick itself finishes as usual.
  quit.type = SDL_QUIT;
  PushSdlEvent(quit);
  engine.Tick();
  EXPECT_FALSE(Application::isFocused());
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(SdlWindowTest, ScreenshotOfTheWindowReadsItsPixels) {
  Build(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
    {"name": "Red", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/red"}]}]})");
  // As a system of the engine, the backend draws the window during the tick, and the frame is read
  // afterwards.
  engine.AddSystem(&sdl);
  engine.Tick();
  SdlFrame frame = Frame();
  Bounds red = Where(frame, IsRed);
  EXPECT_EQ(red.minX, 270 - 32);
  EXPECT_EQ(red.width(), 64);
  EXPECT_TRUE(sdl.Screenshot(dir / "window.png")) << sdl.error();
  // The fixture destroys the backend before the engine, so it is taken out of the engine's systems
  // while both exist.
  engine.RemoveSystem(&sdl);
}

// The run report's render time: the drawing and presenting of each frame a window draws, taken
// once per frame; an offscreen surface draws no frames of its own and gives none.
TEST_F(SdlWindowTest, EachFrameTheWindowDrawsGivesItsRenderTimeOnce) {
  Build(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
    {"name": "Red", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/red"}]}]})");
  EXPECT_FALSE(sdl.TakeRenderSeconds()) << "nothing drawn yet";
  engine.AddSystem(&sdl);
  engine.Tick();
  // Taking the time also clears it, so a second call before another drawn frame gives an empty
  // optional and a report cannot count one frame twice.
  std::optional<double> render = sdl.TakeRenderSeconds();
  ASSERT_TRUE(render);
  EXPECT_GT(*render, 0.0);
  EXPECT_LE(*render, engine.lastFrameSeconds()) << "a part of the frame";
  EXPECT_FALSE(sdl.TakeRenderSeconds()) << "taken once";

  // The same object is closed and opened again in the other mode while still registered with the
  // engine. The tick then runs it offscreen, where it must add no render time.
  sdl.Close();
  OpenOffscreen();
  engine.Tick();
  EXPECT_FALSE(sdl.TakeRenderSeconds()) << "offscreen frames are drawn only when asked for";
  engine.RemoveSystem(&sdl);
}

}
}
