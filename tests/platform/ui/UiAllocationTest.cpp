// A menu stays on screen for many frames, and every frame the key navigation checks that its
// focused button can still be pressed (a hit test through the canvas layers): once the screen is
// up, that must not allocate. Counts every allocation through operator new of this test program.

#include "platform/input/UiNavigator.h"
#include "platform/ui/UiFixture.h"
#include "support/CountedAllocations.h"

namespace ember::test {
namespace {

using UiAllocation = UiTest;

TEST_F(UiAllocation, AMenuOnScreenAllocatesNothingFromFrameToFrame) {
  // Two rows of buttons under a root canvas, one on a nested canvas sorted above, and a second
  // root canvas sorted below: several layers to collect and order.
  auto button = [](const char* name, int x, int y) {
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "RectTransform", "sizeDelta": [300, 150], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(]}, {"type": "Image"}, {"type": "Button"}]})";
  };
  Build(R"({"objects": [
    {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": -1}, {"type": "CanvasScaler"},
                                    {"type": "CanvasRaycaster"}], "children": [)" +
        button("Far", 0, -600) + R"(]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "CanvasRaycaster"}],
     "children": [)" +
        button("A", -200, 200) + ", " + button("B", 200, 200) + R"(,
      {"name": "Popup", "components": [{"type": "RectTransform", "sizeDelta": [1080, 400]},
                                       {"type": "Canvas", "overrideSorting": true, "sortingOrder": 2}],
       "children": [)" +
        button("C", 0, 0) + "]}]}]}");
  engine.Run(3);
  ASSERT_NE(UiNavigator::focused(), nullptr) << "no joystick: the keys move between the buttons";
  EXPECT_EQ(UiNavigator::focused()->name(), "A") << "the first in reading order";

  long before = allocations;
  engine.Run(30);
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(UiNavigator::focused()->name(), "A");
}

}
}
