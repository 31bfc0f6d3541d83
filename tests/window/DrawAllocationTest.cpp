// Drawing a frame allocates nothing once the textures of what is shown are made: the draw
// lists, the shapes of images and the text requests reuse their storage from frame to frame.

#include <gtest/gtest.h>

#include "platform/sdl/SdlBackend.h"
#include "progression/UIController.h"
#include "support/Arena.h"
#include "support/CountedAllocations.h"

namespace ember::test {
namespace {

TEST(DrawAllocationTest, DrawingTheSameArenaAgainAllocatesNothing) {
  Arena arena;
  arena.StepSeconds(12);  // a crowd, its hits and numbers, the HUD's texts
  SdlBackend sdl;
  ASSERT_TRUE(sdl.Open({.mode = SdlMode::Offscreen})) << sdl.error();
  struct Case {
    const char* screen;
    void (*open)();
  } cases[] = {
      {"the run", [] {}},
      {"the pause screen over it", [] { UIController::instance->PauseUnpause(); }},
  };
  SdlFrame frame;
  for (const Case& c : cases) {
    c.open();
    arena.Step();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(sdl.ReadFrame(frame)) << sdl.error();  // textures made
    long before = allocations;
    for (int i = 0; i < 10; ++i) sdl.ReadFrame(frame);
    EXPECT_EQ(allocations - before, 0) << c.screen;
  }
}

}
}
