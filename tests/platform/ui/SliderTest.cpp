// Sliders and scroll bars: values kept in range, and set by pressing and dragging along them.

#include "platform/ui/UiFixture.h"

namespace ember::test {
namespace {

// Checks sliders and a scroll bar from both sides: values set in code must reach the fill and
// handle anchors, and presses must turn into values. Most tests build a scene from JSON, act on
// the widget, and read back its value together with the anchors of its child rectangles. Positions
// are given in reference units and converted to pixels by Px, so the expected fractions follow
// from the widget's place in the 1080 x 1920 reference.
class SliderTest : public UiTest {
 protected:
  /// An 800 x 800 slider at the centre (reference x 140 ... 940, y 560 ... 1360), 0 ... 100.
  void BuildSlider(const std::string& direction, const std::string& fillImage = R"({"type": "Image"})") {
    // Both arguments are pasted into the JSON as raw text, so fillImage must be one complete
    // component object.
    Build(CanvasScene(R"([{"name": "Slider", "components": [
        {"type": "RectTransform", "sizeDelta": [800, 800]}, {"type": "Image"},
        {"type": "Slider", "direction": ")" +
                      direction + R"(", "maxValue": 100, "wholeNumbers": true,
         "fillRect": "#Canvas/Slider/Fill Area/Fill:RectTransform",
         "handleRect": "#Canvas/Slider/Handle Area/Handle:RectTransform"}],
      "children": [
        {"name": "Fill Area", "children": [{"name": "Fill", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, )" +
                      fillImage + R"(]}]},
        {"name": "Handle Area", "children": [{"name": "Handle", "components": [
          {"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]}]}]}])"));
  }
};

TEST_F(SliderTest, ValueStaysInRange) {
  struct Case {
    float min, max;
    bool whole;
    float set, value, normalized;
  };
  // Whole numbers round to the nearest, so 2.6 becomes 3 and 3 / 10 gives 0.3. With equal limits
  // the range is zero, and the normalized value must be 0 instead of a division by zero.
  const Case cases[] = {
      {0, 10, false, 15, 10, 1},    {0, 10, false, -3, 0, 0},     {0, 10, false, 2.5f, 2.5f, 0.25f},
      {0, 10, true, 2.6f, 3, 0.3f}, {-10, 10, false, 0, 0, 0.5f}, {5, 5, false, 7, 5, 0},
  };
  for (const Case& c : cases) {
    // A slider without a scene object, fill or handle must still keep its value in range.
    Slider slider;
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetWholeNumbers(c.whole);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.value) << c.min << " ... " << c.max << ", set " << c.set;
    EXPECT_FLOAT_EQ(slider.normalizedValue(), c.normalized) << c.min << " ... " << c.max << ", set " << c.set;
  }
}

TEST_F(SliderTest, ChangesNotifyOnceAndLimitsReclampTheValue) {
  BuildSlider("LeftToRight");
  Slider& slider = Get<Slider>("Canvas/Slider");
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
  slider.SetValue(80);
  // Setting the value it already has is no change, so the listener is not called again.
  slider.SetValue(80);
  // Moves the value to 60 silently. The new maximum below then clamps 60 to 50, and that change
  // does notify.
  slider.SetValueWithoutNotify(60);
  slider.SetMaxValue(50);  // the value follows the new maximum
  EXPECT_EQ(seen, (std::vector<float>{80, 50}));
  EXPECT_FLOAT_EQ(slider.value(), 50);
  // The value 50 is now the maximum, so the fill spans its whole area: 50 / 50 = 1.
  EXPECT_FLOAT_EQ(Get<RectTransform>("Canvas/Slider/Fill Area/Fill").anchorMax.x, 1.0f);
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongItsDirection) {
  struct Case {
    const char* direction;
    float expected;  // for a press at reference (340, 760): a quarter of the way along x and y
    glm::vec2 fillMin, fillMax, handleAnchor;
  };
  const Case cases[] = {
      {"LeftToRight", 25, {0, 0}, {0.25f, 1}, {0.25f, 0.5f}},
      {"RightToLeft", 75, {0.25f, 0}, {1, 1}, {0.25f, 0.5f}},
      {"BottomToTop", 25, {0, 0}, {0, 0.25f}, {0.5f, 0.25f}},
      {"TopToBottom", 75, {0, 0.25f}, {0, 1}, {0.5f, 0.25f}},
  };
  for (const Case& c : cases) {
    BuildSlider(c.direction);
    Slider& slider = Get<Slider>("Canvas/Slider");
    // The slider starts at (140, 560) and is 800 long both ways: (340 - 140) / 800 and (760 - 560)
    // / 800 are both 0.25. The reversed directions measure from the far end, 1 - 0.25 = 0.75,
    // which gives 75.
    UiDriver::PointerDown(Px(340, 760));
    EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.direction;
    const RectTransform& fill = Get<RectTransform>("Canvas/Slider/Fill Area/Fill");
    const RectTransform& handle = Get<RectTransform>("Canvas/Slider/Handle Area/Handle");
    // Anchors are compared along the slider's own axis; the values for the other axis in the table
    // are not checked.
    int axis = AxisOf(slider.direction);
    EXPECT_FLOAT_EQ(fill.anchorMin[axis], c.fillMin[axis]) << c.direction;
    EXPECT_FLOAT_EQ(fill.anchorMax[axis], c.fillMax[axis]) << c.direction;
    EXPECT_FLOAT_EQ(handle.anchorMin[axis], c.handleAnchor[axis]) << c.direction;
    EXPECT_FLOAT_EQ(handle.anchorMax[axis], c.handleAnchor[axis]) << c.direction;

    // Dragging keeps hold of the slider off its rectangle, and clamps.
    UiDriver::PointerMove(Px(-500, -500));
    // Which end gives 0 depends on the direction, so the two results are sorted before they are
    // compared.
    float low = slider.value();
    UiDriver::PointerMove(Px(2000, 3000));
    float high = slider.value();
    UiDriver::PointerUp(Px(2000, 3000));
    EXPECT_EQ(std::min(low, high), 0.0f) << c.direction;
    EXPECT_EQ(std::max(low, high), 100.0f) << c.direction;
    // The next case builds the same object names again, and a lookup by path could otherwise find
    // this slider.
    ClearScene();
  }
}

TEST_F(SliderTest, FilledImageShowsTheValueAsItsFillAmount) {
  BuildSlider("LeftToRight", R"({"type": "Image", "imageType": "Filled"})");
  Get<Slider>("Canvas/Slider").SetValue(40);
  // A filled image shows 40 / 100 through its fill amount. Its anchorMax.x stays at the 0 it was
  // built with, where a plain image would have its anchor moved.
  EXPECT_FLOAT_EQ(Get<Image>("Canvas/Slider/Fill Area/Fill").fillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(Get<RectTransform>("Canvas/Slider/Fill Area/Fill").anchorMax.x, 0.0f) << "anchors stay";
}

TEST_F(SliderTest, ScrollbarHandleCentresOnThePressAndStaysOnTheTrack) {
  // An 800 x 100 track (reference x 140 ... 940) with a handle a quarter of its length.
  Build(CanvasScene(R"([{"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [800, 100]},
      {"type": "Image"}, {"type": "Scrollbar", "size": 0.25, "handleRect": "#Canvas/Bar/Track/Handle:RectTransform"}],
    "children": [{"name": "Track", "children": [{"name": "Handle", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]}])"));
  Scrollbar& bar = Get<Scrollbar>("Canvas/Bar");
  const RectTransform& handle = Get<RectTransform>("Canvas/Bar/Track/Handle");
  struct Case {
    float x, value, from;
  };
  // A handle of 0.25 leaves its start 0.75 of the track to travel. A press at 540 is halfway, so
  // the start is 0.5 - 0.125 = 0.375 and the value 0.375 / 0.75 = 0.5. Presses at 150 and 930
  // would push the handle past an end, so it stops at 0 and 0.75.
  for (const Case& c : {Case{540, 0.5f, 0.375f}, Case{150, 0, 0}, Case{930, 1, 0.75f}}) {
    UiDriver::PointerDown(Px(c.x, 960));
    UiDriver::PointerUp(Px(c.x, 960));
    EXPECT_FLOAT_EQ(bar.value(), c.value) << "press at " << c.x;
    EXPECT_FLOAT_EQ(handle.anchorMin.x, c.from) << "press at " << c.x;
    EXPECT_FLOAT_EQ(handle.anchorMax.x, c.from + 0.25f) << "press at " << c.x;
  }
}

}
}
