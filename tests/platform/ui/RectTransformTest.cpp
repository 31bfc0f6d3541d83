// Layout against the 1080 x 1920 reference: anchors, pivots, offsets and scale, on two screens.

#include <glm/gtc/epsilon.hpp>

#include "platform/ui/UiFixture.h"

namespace ember::test {
namespace {

void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& label) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual.min, expected.min, 1e-3f)) &&
              glm::all(glm::epsilonEqual(actual.max, expected.max, 1e-3f)))
      << label << ": got (" << actual.min.x << ", " << actual.min.y << ") - (" << actual.max.x << ", "
      << actual.max.y << "), expected (" << expected.min.x << ", " << expected.min.y << ") - ("
      << expected.max.x << ", " << expected.max.y << ")";
}

class LayoutTest : public UiTest {
 protected:
  void SetUp() override {
    Build(CanvasScene(R"([
      {"name": "Stretch", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "anchoredPosition": [-10, -10], "sizeDelta": [-40, -60]}]},
      {"name": "TopRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [200, 100]}]},
      {"name": "Centre", "components": [{"type": "RectTransform", "pivot": [0, 0], "sizeDelta": [100, 50]}]},
      {"name": "BottomBar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
        "pivot": [0.5, 0], "sizeDelta": [0, 150]}]},
      {"name": "Half", "transform": {"scale": [0.5, 0.5, 1]},
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
          "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 100]}]}]}
    ])"));
  }
};

TEST_F(LayoutTest, AnchorsPlaceRectanglesOnTwoScreens) {
  struct Case {
    const char* path;
    UiRect onPhone;  // 540 x 960: scale 0.5, canvas 1080 x 1920
    UiRect onTall;   // 1080 x 2400: scale 1, canvas 1080 x 2400
  };
  const Case cases[] = {
      {"Canvas/Stretch", {{10, 20}, {1050, 1880}}, {{10, 20}, {1050, 2360}}},
      {"Canvas/TopRight", {{870, 1810}, {1070, 1910}}, {{870, 2290}, {1070, 2390}}},
      {"Canvas/Centre", {{540, 960}, {640, 1010}}, {{540, 1200}, {640, 1250}}},
      {"Canvas/BottomBar", {{0, 0}, {1080, 150}}, {{0, 0}, {1080, 150}}},
      // Scaled by half about its centre, and its child with it.
      {"Canvas/Half", {{270, 480}, {810, 1440}}, {{270, 600}, {810, 1800}}},
      {"Canvas/Half/Corner", {{270, 1390}, {320, 1440}}, {{270, 1750}, {320, 1800}}},
  };
  for (const Case& c : cases) {
    SetScreen(540, 960);
    ExpectRect(Get<RectTransform>(c.path).canvasRect(), c.onPhone, std::string(c.path) + " on 540 x 960");
    SetScreen(1080, 2400);
    ExpectRect(Get<RectTransform>(c.path).canvasRect(), c.onTall, std::string(c.path) + " on 1080 x 2400");
  }
}

TEST_F(LayoutTest, ScreenRectsAreTopDownPixels) {
  // 540 x 960: half the reference. The top-right box is 200 x 100 units, 10 units from the corner.
  EXPECT_EQ(Get<RectTransform>("Canvas/TopRight").screenRect(), (PixelRect{435, 5, 100, 50}));
  EXPECT_EQ(Get<RectTransform>("Canvas/BottomBar").screenRect(), (PixelRect{0, 885, 540, 75}));
}

TEST_F(LayoutTest, ZeroOffsetsMakeAStretchedPanelFillItsParent) {
  // How panels are put on a layer: whatever their own offsets, both become 0.
  RectTransform& panel = Get<RectTransform>("Canvas/Stretch");
  panel.pivot = {0.2f, 0.9f};
  panel.SetOffsetMin({0, 0});
  panel.SetOffsetMax({0, 0});
  ExpectRect(panel.canvasRect(), {{0, 0}, {1080, 1920}}, "panel");
  EXPECT_EQ(panel.offsetMin(), glm::vec2(0.0f));
  EXPECT_EQ(panel.offsetMax(), glm::vec2(0.0f));
}

TEST_F(UiTest, WorldCanvasWidgetsDrawWhereTheirTransformIs) {
  // A world canvas 1000 units wide at (10, 5), a hundredth of a world unit per canvas unit: a
  // centred widget moved in world units (as floating numbers are) is drawn at that spot.
  Build(R"({"objects": [{"name": "Numbers", "transform": {"position": [10, 5, 0], "scale": 0.01},
    "components": [{"type": "RectTransform", "sizeDelta": [1000, 1000]}, {"type": "Canvas", "renderMode": "World"}],
    "children": [{"name": "Number", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]},
                                                   {"type": "Text", "text": "8"}]}]}]})");
  SceneObject& number = Object("Numbers/Number");
  number.transform().SetPosition({12, 7, 0});
  number.transform().SetPosition(number.transform().position() + glm::vec3(0, 1, 0));
  std::vector<UiDrawItem> items = CollectUiDrawList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].canvas->renderMode, Canvas::RenderMode::World);
  glm::vec3 centre = items[0].canvas->CanvasToWorld(items[0].rect.center());
  EXPECT_NEAR(centre.x, 12.0f, 1e-4f);
  EXPECT_NEAR(centre.y, 8.0f, 1e-4f);
  EXPECT_NEAR(items[0].rect.size().x * 0.01f, 1.0f, 1e-5f) << "100 canvas units are one world unit";
}

TEST(CanvasScalerTest, ScaleFactorFollowsTheMatchedSide) {
  struct Case {
    CanvasScaler::ScaleMode mode;
    float match;
    glm::vec2 screen;
    float expected;
  };
  using Mode = CanvasScaler::ScaleMode;
  const Case cases[] = {
      {Mode::ScaleWithScreenSize, 0.0f, {540, 960}, 0.5f},
      {Mode::ScaleWithScreenSize, 0.0f, {1080, 2400}, 1.0f},
      {Mode::ScaleWithScreenSize, 1.0f, {1080, 2400}, 1.25f},
      // Twice as wide as the reference at the right height: the geometric mean of 2 and 1.
      {Mode::ScaleWithScreenSize, 0.5f, {2160, 1920}, std::sqrt(2.0f)},
      {Mode::ConstantPixelSize, 0.0f, {540, 960}, 0.75f},
  };
  for (const Case& c : cases) {
    CanvasScaler scaler;
    scaler.uiScaleMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    scaler.scaleFactor = 0.75f;
    EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5f)
        << c.screen.x << " x " << c.screen.y << ", match " << c.match;
  }
}

}
}
