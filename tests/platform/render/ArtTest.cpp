// The game's own art: every sprite file of content/resources/Art reads, and the sets the game
// builds on are complete (heroes with idle and run frames, floors that tile the arena).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/render/Sprite.h"

namespace ember::test {
namespace {

namespace fs = std::filesystem;

// Uses non-fatal checks, so one run reports every file that fails to parse and not just the first.
TEST(Art, EverySpriteFileReads) {
  fs::path art = Content::DefaultRoot() / "resources/Art";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(art)) {
    if (entry.path().extension() != ".pix") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // Sheet and error are new for each file, so a message cannot be left over from the one before.
    PixSheet sheet;
    std::string error;
    // The file name is the label that starts error messages; "x" is only the path given to the
    // sprites, which this test does not look at.
    EXPECT_TRUE(ParsePix(text.str(), entry.path().filename().string(), "x", sheet, error)) << error;
    ++files;
  }
  // Without this, a folder with no .pix files would pass, since the loop would check nothing.
  EXPECT_GT(files, 10);
}

TEST(Art, HeroesAnimateAndFloorsTileTheArena) {
  Engine engine;
  Content content(Content::DefaultRoot());
  std::string error;
  for (int hero = 1; hero <= 5; ++hero) {
    std::string path = "Art/Heroes/hero" + std::to_string(hero);
    Sprite first = Sprite::FromStore(path + ":idle0", error);
    // The first idle frame is the yardstick for the other frames, so the test stops if it is
    // missing.
    ASSERT_TRUE(first) << error;
    for (const char* frame : {"idle0", "idle1", "run0", "run1", "run2", "run3"}) {
      Sprite s = Sprite::FromStore(path + ":" + frame, error);
      ASSERT_TRUE(s) << error;
      EXPECT_EQ(s.width(), first.width()) << path << ":" << frame << " keeps the hero's size";
      EXPECT_EQ(s.height(), first.height());
    }
    // Compares both axes, so the frame must be one unit wide as well as tall.
    EXPECT_EQ(first.size(), glm::vec2(1.0f)) << path << " is one world unit tall";
  }
  for (const char* floor : {"Art/Maps/grass", "Art/Maps/stone", "Art/Maps/ember"}) {
    Sprite s = Sprite::FromStore(floor, error);
    ASSERT_TRUE(s) << error;
    // A 2-unit tile gives 15 and passes; a 4-unit tile gives 7.5, which differs from its rounded
    // value and fails.
    glm::vec2 tiles = glm::vec2(30.0f) / s.size();
    EXPECT_EQ(tiles, glm::round(tiles)) << floor << " repeats a whole number of times across 30 units";
  }
  for (const char* ui : {"Art/UI/panel", "Art/UI/button", "Art/UI/bar"}) {
    Sprite s = Sprite::FromStore(ui, error);
    ASSERT_TRUE(s) << error;
    // Components are left, bottom, right and top, so x + z is taken from the width and y + w from
    // the height. An 8 + 8 border on a 16-texel width fails, as no texel is left between the
    // edges.
    glm::vec4 b = s.border();
    EXPECT_TRUE(s.hasBorder()) << ui << " stretches nine-sliced";
    EXPECT_LT(b.x + b.z, s.width()) << ui << " leaves a middle to stretch";
    EXPECT_LT(b.y + b.w, s.height());
  }
  Sprite::ClearStoreCache();
}

}
}
