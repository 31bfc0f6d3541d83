// The on-screen joystick under a finger: where it appears, how far the knob goes, the axes it
// reads, and a second finger pressing a button meanwhile.

#include <glm/geometric.hpp>
#include <glm/gtc/epsilon.hpp>

#include "platform/ui/UiFixture.h"

namespace ember::test {
namespace {

class JoystickTest : public UiTest {
 protected:
  // The joystick's area is the lower half of the reference canvas; its background is 300 units
  // wide, so the knob travels 150 units.
  static std::string JoystickScene(const std::string& type) {
    return CanvasScene(R"([
      {"name": "Joystick", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
        {"type": "VariableJoystick", "joystickType": ")" +
                       type + R"(",
         "background": "#Canvas/Joystick/Background:RectTransform", "knob": "#Canvas/Joystick/Background/Knob:RectTransform"}],
       "children": [{"name": "Background", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]},
      {"name": "Button", "components": [{"type": "RectTransform", "anchoredPosition": [0, 540], "sizeDelta": [300, 150]},
        {"type": "Image"}, {"type": "Button"}]}
    ])");
  }
  /// Screen pixels of a point in canvas units, whatever the screen.
  glm::vec2 At(glm::vec2 canvasPoint) { return Get<Canvas>("Canvas").CanvasToScreen(canvasPoint); }
  glm::vec2 CentreOf(std::string_view path) { return Get<RectTransform>(path).canvasRect().center(); }
  VariableJoystick& joystick() { return Get<VariableJoystick>("Canvas/Joystick"); }
};

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& label) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-3f)))
      << label << ": got (" << actual.x << ", " << actual.y << "), expected (" << expected.x << ", "
      << expected.y << ")";
}

TEST_F(JoystickTest, FloatingJoystickAppearsUnderTheFingerAndDeflectsByItsRadius) {
  for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1080, 2400)}) {
    SetScreen(screen.x, screen.y);
    Build(JoystickScene("Floating"));
    engine.Tick();
    const std::string on = " on " + std::to_string(screen.x) + " x " + std::to_string(screen.y);
    EXPECT_FALSE(Object("Canvas/Joystick/Background").activeSelf()) << "hidden until pressed" << on;

    PointerRouter::Down(0, At({300, 400}));
    EXPECT_TRUE(Object("Canvas/Joystick/Background").activeSelf()) << on;
    ExpectNear(CentreOf("Canvas/Joystick/Background"), {300, 400}, "background under the finger" + on);
    ExpectNear(joystick().Direction(), {0, 0}, "no deflection yet" + on);

    PointerRouter::Move(0, At({375, 400}));
    ExpectNear(joystick().Direction(), {0.5f, 0}, "half the radius" + on);
    ExpectNear(CentreOf("Canvas/Joystick/Background/Knob"), {375, 400}, "knob under the finger" + on);

    PointerRouter::Move(0, At({300, 1400}));  // far past the radius, above the joystick's area
    ExpectNear(joystick().Direction(), {0, 1}, "clamped to the radius" + on);
    ExpectNear(CentreOf("Canvas/Joystick/Background/Knob"), {300, 550}, "knob at the rim" + on);
    PointerRouter::Move(0, At({900, 1000}));
    EXPECT_NEAR(glm::length(joystick().Direction()), 1.0f, 1e-4f) << on;

    PointerRouter::Up(0, At({900, 1000}));
    ExpectNear(joystick().Direction(), {0, 0}, "released" + on);
    EXPECT_FALSE(Object("Canvas/Joystick/Background").activeSelf()) << on;
    ExpectNear(CentreOf("Canvas/Joystick/Background/Knob"), {300, 400}, "knob back at the centre" + on);
    ClearScene();
  }
}

TEST_F(JoystickTest, FixedStaysAndDynamicFollowsTheFinger) {
  struct Case {
    const char* type;
    glm::vec2 axes, background;  // after a press at (300, 400) and a drag to (300, 1000)
  };
  // The fixed background stays at the centre of the joystick's area (540, 480): the finger ends
  // 240 units left of it and 520 up, past the radius.
  const Case cases[] = {
      {"Fixed", glm::normalize(glm::vec2(-240, 520)), {540, 480}},
      {"Dynamic", {0, 1}, {300, 850}},
  };
  for (const Case& c : cases) {
    Build(JoystickScene(c.type));
    engine.Tick();
    PointerRouter::Down(0, At({300, 400}));
    PointerRouter::Move(0, At({300, 1000}));
    ExpectNear(joystick().Direction(), c.axes, std::string(c.type) + " axes");
    ExpectNear(CentreOf("Canvas/Joystick/Background"), c.background, std::string(c.type) + " background");
    PointerRouter::Up(0, At({300, 1000}));
    ClearScene();
  }
}

TEST_F(JoystickTest, SecondFingerPressesAButtonWhileTheJoystickIsHeld) {
  Build(JoystickScene("Floating"));
  int clicks = 0;
  Get<Button>("Canvas/Button").onClick.AddListener([&clicks] { ++clicks; });
  PointerRouter::Down(0, At({300, 400}));
  PointerRouter::Move(0, At({300, 475}));
  PointerRouter::Down(1, At({540, 1500}));
  PointerRouter::Up(1, At({540, 1500}));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(joystick().isPressed());
  ExpectNear(joystick().Direction(), {0, 0.5f}, "the joystick keeps its finger");
}

}
}
