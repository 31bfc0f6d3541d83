// Pictures of every kind of modal window over the arena, drawn offscreen: the window draws
// above the arena's canvases, its CJK header and captions are inked where they stand, and the
// arena behind it is dimmed. Writes the pictures for people to look at when
// EMBER_SCREENSHOT_DIR is set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/sdl/SdlBackend.h"
#include "support/Arena.h"
#include "ui/InputModalWindow.h"
#include "ui/SimpleModalWindow.h"
#include "ui/ToastModalWindow.h"

namespace ember::test {
namespace {

TEST(ModalWindowScreenshotTest, EveryKindOfWindowDrawsAboveTheArena) {
  struct Case {
    const char* file;
    std::function<ModalWindowBase*()> open;
    int headerY;  // screen row of the header's middle, window 540 × 960
  };
  const Case cases[] = {
      {"modal-simple.png",
       [] {
         return &SimpleModalWindow::Create(false)
                     ->SetHeader("提示")
                     .SetNoImageBody("该英雄尚未解锁，请先在商店用金币购买。")
                     .Show();
       },
       480 - 190 + 40},
      {"modal-image.png",
       [] {
         return &SimpleModalWindow::Create(true)
                     ->SetHeader("兑换成功")
                     .openImage(true, "Art/Heroes/hero2:idle0")
                     .SetBody("获得英雄「疾风剑士」，快去试试吧！")
                     .AddButton("稍后", {}, ModalButtonType::Normal)
                     .AddButton("去看看", {}, ModalButtonType::Success)
                     .Show();
       },
       480 - 190 + 40},
      {"modal-input.png",
       [] {
         return &InputModalWindow::Create(false)
                     ->SetHeader("输入大名")
                     .SetNoImageBody("勇者，请留下你的名字")
                     .SetInputField([](std::string) {}, "", "最多十二个字")
                     .Show();
       },
       480 - 190 + 40},
      {"modal-toast.png",
       [] {
         return &ToastModalWindow::Create(true)
                     ->SetDelay(0)
                     .SetHeader("任务完成：")
                     .SetNoImageBody("打开背包")
                     .Show();
       },
       480 - 250 - 105 + 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Arena arena;
    SdlBackend sdl;
    ASSERT_TRUE(sdl.Open({.mode = SdlMode::Offscreen})) << sdl.error();
    arena.engine().AddSystem(&sdl);
    arena.Step();
    ModalWindowBase* window = c.open();
    ASSERT_NE(window, nullptr);
    arena.StepSeconds(0.5);

    SdlFrame frame;
    ASSERT_TRUE(sdl.ReadFrame(frame)) << sdl.error();
    int headerInk = 0;
    for (int y = c.headerY - 15; y < c.headerY + 15; ++y)
      for (int x = 170; x < 370; ++x) {
        Color px = frame.At(x, y);
        headerInk += px.r > 0.8f && px.g > 0.5f && px.b < 0.5f ? 1 : 0;  // the orange header
      }
    EXPECT_GT(headerInk, 100) << "the header is drawn on top";
    if (const char* dir = std::getenv("EMBER_SCREENSHOT_DIR")) {
      EXPECT_TRUE(sdl.Screenshot(std::string(dir) + "/" + c.file)) << sdl.error();
    }
    arena.engine().RemoveSystem(&sdl);
    sdl.Close();
  }
}

}
}
