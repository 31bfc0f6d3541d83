// Sprites: the .pix texel-grid format, its errors, and sprites read from the resource store by
// content ("sprite:Art/hero:run1").

#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

// Two frames of different shape, 3 x 2 and 2 x 3, share one pivot and border. The border takes 1 +
// 1 of run0's 2 columns, which is still accepted: only edges that take more than the sprite has
// are an error.
constexpr const char* kHero = R"({
  "pixelsPerUnit": 16,
  "pivot": [0.5, 0],
  "border": [1, 0, 1, 0],
  "palette": {".": "transparent", "k": "#102030", "g": "#ffd54a80"},
  "frames": {
    "idle0": ["k..", ".gk"],
    "run0": ["kk", "gg", ".."]
  }
})";

// Binary mode keeps every byte as given, which matters for the PNG header with its line-end bytes.
// The stream closes at the end of the statement, so the file can be read right after the call.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(PixFormat, ReadsFramesTexelsAndPlacement) {
  PixSheet sheet;
  std::string error;
  // The second argument labels error messages, the third is the path the sprites are named after,
  // and the results come back through sheet and error.
  ASSERT_TRUE(ParsePix(kHero, "Art/hero.pix", "Art/hero", sheet, error)) << error;
  ASSERT_EQ(sheet.frames.size(), 2u);
  EXPECT_EQ(sheet.frames[0].name, "idle0") << "frames keep the file's order";
  // Frames are looked up by their bare name, while the sprite's own path joins sheet path and
  // frame name with a colon.
  Sprite idle = sheet.Find("idle0"), run = sheet.Find("run0");
  EXPECT_EQ(idle.path(), "Art/hero:idle0");
  EXPECT_EQ(run.width(), 2);
  EXPECT_EQ(run.height(), 3) << "frames of one file may differ in size";
  EXPECT_EQ(idle.pivot(), glm::vec2(0.5f, 0.0f));
  EXPECT_EQ(run.border(), glm::vec4(1, 0, 1, 0)) << "left, bottom, right, top";
  EXPECT_EQ(idle.size(), glm::vec2(3.0f / 16.0f, 2.0f / 16.0f));
  // Rows run top to bottom; x counts characters from the left.
  EXPECT_EQ(idle.TexelAt(0, 0), (Color{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f}));
  EXPECT_EQ(idle.TexelAt(1, 0), Color::Clear());
  // Column 1 of the second row ".gk" is g, whose eight hex digits carry an alpha of 0x80; colours
  // with six digits are opaque.
  EXPECT_EQ(idle.TexelAt(1, 1), (Color{1.0f, 0xd5 / 255.0f, 0x4a / 255.0f, 0x80 / 255.0f}));
  EXPECT_EQ(idle.TexelAt(3, 0), Color::Clear()) << "outside the grid";

  // Parses into the sheet used above, and the single frame left afterwards shows that a parse
  // replaces the earlier contents.
  ASSERT_TRUE(ParsePix(R"({"pixelsPerUnit": 32, "palette": {"a": "#ffffff"}, "rows": ["aa"]})", "one.pix",
                       "one", sheet, error));
  ASSERT_EQ(sheet.frames.size(), 1u);
  EXPECT_EQ(sheet.frames[0].sprite.path(), "one") << "a single grid is the file's own sprite";
  EXPECT_EQ(sheet.frames[0].sprite.pixelsPerUnit(), 32.0f);
}

// A colour no texel uses loads, with a warning naming the file and the key; kHero uses all its own.
TEST(PixFormat, WarnsAboutAColourThatNoTexelUses) {
  // Must exist before the parses, since the warning is read back from the lines it has recorded.
  LogCapture log;
  PixSheet sheet;
  std::string error;
  ASSERT_TRUE(ParsePix(kHero, "Art/hero.pix", "Art/hero", sheet, error)) << error;
  ASSERT_TRUE(ParsePix(R"({"pixelsPerUnit": 8, "palette": {"k": "#000000", "x": "#ff0000"}, "rows": ["kk"]})",
                       "Art/spare.pix", "Art/spare", sheet, error))
      << error;
  std::vector<std::string> warnings;
  for (const LogCapture::Line& line : log.Lines())
    if (line.level == LogLevel::Warning) warnings.push_back(line.text);
  // Exactly one warning over both parses means the first sheet added none, and that an unused
  // colour does not make parsing fail.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Art/spare.pix: palette/x: no texel uses this colour");
}

// Rows and columns are counted from 1, so the x in "aa", "ax" is at row 2, column 2. Number limits
// come in two stages: 1e39 does not fit a float and is refused as malformed, while 1e30 fits and
// is refused later for exceeding the sprite's size.
TEST(PixFormat, ErrorsNameTheFileFrameRowAndColumn) {
  struct Case {
    const char* text;
    // Only a part of the message, so a row can leave out the prefix or, for broken JSON, the
    // parser's own wording after the line number.
    const char* expected;
  } cases[] = {
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "frames": {"run0": ["aa", "ax"]}})",
       "bad.pix: frame \"run0\", row 2, column 2: 'x' is not in the palette (keys: a)"},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["aaa", "aa"]})",
       "bad.pix: row 2: has 2 texels, the first row has 3"},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000", "b": "#12"}, "rows": ["a"]})",
       "bad.pix: palette/b: expected \"#rrggbb\""},
      {R"({"pixelsPerUnit": 32, "palette": {"ab": "#000000"}, "rows": ["a"]})",
       "a key is one ASCII character, found \"ab\""},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["a"], "frames": {"x": ["a"]}})",
       "either \"rows\" or \"frames\""},
      {R"({"pixelsPerUnit": 32, "rows": ["a"]})", "bad.pix: missing \"palette\""},
      {R"({"palette": {"a": "#000000"}, "rows": ["a"]})", "bad.pix: missing \"pixelsPerUnit\""},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["a"], "ppu": 3})",
       "unknown field \"ppu\""},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["a"], "border": [1, 2]})",
       "bad.pix: border: expected [left, bottom, right, top]"},
      // Past a float's range (it would read as infinity), or too fine to show.
      {R"({"palette": {"a": "#000000"}, "rows": ["a"], "pixelsPerUnit": 3.4e39})",
       "bad.pix: pixelsPerUnit: expected a positive number up to 10000"},
      {R"({"palette": {"a": "#000000"}, "rows": ["a"], "pixelsPerUnit": 1e30})",
       "bad.pix: pixelsPerUnit: expected a positive number up to 10000"},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["a"], "border": [0, 0, 1e39, 0]})",
       "bad.pix: border: expected [left, bottom, right, top]"},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["a"], "pivot": [1e39, 0]})",
       "bad.pix: pivot: expected [x, y]"},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["aaa", "aaa"], "border": [1, 0, 1e30, 0]})",
       "bad.pix: border: the edges take more than the sprite's 3 x 2 texels"},
      {R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "frames": {"f": ["aa"]}, "border": [0, 1, 0, 1]})",
       "bad.pix: border: frame \"f\", the edges take more than the sprite's 2 x 1 texels"},
      {"{\"palette\": {\"a\": \"#000000\"},\n \"rows\": [\"a\" \"a\"]}",
       "bad.pix: not valid JSON: parse error at line 2"},
  };
  for (const Case& c : cases) {
    PixSheet sheet;
    std::string error;
    EXPECT_FALSE(ParsePix(c.text, "bad.pix", "bad", sheet, error)) << c.text;
    // Prints the full message on a mismatch, since the search alone would only say that nothing
    // was found.
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
  }
}

// Builds a content root in a temporary folder. The members are constructed before the
// constructor's body runs, so Content starts on an empty folder and the files are found later,
// when a sprite is asked for.
class SpriteStoreTest : public ::testing::Test {
 protected:
  SpriteStoreTest() {
    Write(dir / "resources/Art/hero.pix", kHero);
    // Only the signature and the IHDR chunk: enough for the size that headless runs need.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x14", 24);
    // The header is 8 bytes of signature, 4 of chunk length, 4 of chunk type, then width 0x30 = 48
    // and height 0x14 = 20 in 4 bytes each, 24 in all. The length is passed to the string because
    // it would otherwise end at the first zero byte.
    Write(dir / "resources/Art/Floor.png", png);
  }
  // Sprites are cached by path beyond the life of this folder, and each test writes the same paths
  // again.
  ~SpriteStoreTest() override { Sprite::ClearStoreCache(); }
  TempDir dir;
  Engine engine;
  Content content{dir.path()};
};

TEST_F(SpriteStoreTest, FindsFilesAndFramesByPath) {
  std::string error;
  // A failed lookup gives an empty sprite and explains itself through error, which the next line
  // compares in full.
  EXPECT_FALSE(Sprite::FromStore("Art/hero", error)) << "a sheet of several frames is named with its frame";
  EXPECT_EQ(error, "Art/hero.pix has several frames (idle0, run0): name one, as \"Art/hero:idle0\"");
  Sprite run = Sprite::FromStore("Art/hero:run0", error);
  EXPECT_EQ(run.height(), 3);
  EXPECT_EQ(Sprite::FromStore("Art/hero:run0", error), run) << "files are read once and shared";

  Sprite floor = Sprite::FromStore("Art/Floor", error);
  // The size is read from the header alone, as the file holds no texels.
  EXPECT_EQ(floor.width(), 48);
  EXPECT_EQ(floor.height(), 20);

  EXPECT_FALSE(Sprite::FromStore("Art/hero:jump", error));
  EXPECT_EQ(error, "Art/hero.pix has no frame \"jump\" (frames: idle0, run0)");
  EXPECT_FALSE(Sprite::FromStore("Art/villain", error));
  EXPECT_NE(error.find("no sprite \"Art/villain\""), std::string::npos) << error;
  // The path would climb out of the resources folder, so it is refused.
  EXPECT_FALSE(Sprite::FromStore("../settings", error)) << "paths stay inside the store";
}

TEST_F(SpriteStoreTest, ContentFieldsReadSpritesAndReportBadTexels) {
  // Writing the file raises nothing; the bad texel comes to light only when a field refers to the
  // sprite.
  Write(dir / "resources/Art/broken.pix",
        R"({"pixelsPerUnit": 32, "palette": {"a": "#000000"}, "rows": ["aa", "a?"]})");
  // A scene of the test's own, so the objects built here do not join the engine's active scene and
  // Hero is its first root.
  Scene scene("S", Scene::Kind::Active);
  content.BuildFromJson(Json::parse(R"({"objects": [{"name": "Hero", "components": [
      {"type": "SpriteRenderer", "sprite": "sprite:Art/hero:run0", "sortingOrder": 3}]}]})"),
                        "scenes/S.json", scene);
  auto* renderer = scene.roots().front()->GetComponent<SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sprite.path(), "Art/hero:run0");
  Json written;
  // Writes the fields through the registered type, the reverse of the path the JSON took, so the
  // result must carry the "sprite:" prefix and the frame name again.
  TypeRegistry::Of(*renderer).write(*renderer, written);
  EXPECT_EQ(written["sprite"], "sprite:Art/hero:run0") << "a sprite field writes back as it was read";

  try {
    content.BuildFromJson(Json::parse(R"({"objects": [{"name": "B", "components": [
        {"type": "SpriteRenderer", "sprite": "sprite:Art/broken"}]}]})"),
                          "scenes/S.json", scene);
    // Reached only if the build did not throw. FAIL returns from the test without throwing, so the
    // handler below cannot swallow it.
    FAIL() << "a bad texel is a content error";
  } catch (const ContentError& e) {
    std::string what = e.what();
    // The message must name both the scene file that refers to the sprite and the place in the
    // sprite file, so a content author can find either end.
    EXPECT_NE(what.find("scenes/S.json"), std::string::npos) << what;
    EXPECT_NE(what.find("Art/broken.pix: row 2, column 2: '?' is not in the palette"), std::string::npos)
        << what;
  }
}

}
}
