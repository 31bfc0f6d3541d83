// Keys: the frame in which a key-down counts, and the movement keys steering the joystick.

#include "platform/ui/UiFixture.h"

namespace ember::test {
namespace {

// This component logs, once per frame, whether Escape counts as just pressed or just released. The
// first test presses and releases the key between frames, during updates and in the input step,
// and reads from the log which frame noticed it. The second turns held keys into joystick axes and
// checks which source of input wins.
class KeyLog : public Component {
 public:
  std::vector<std::string> frames;
  bool pressEscapeInUpdate = false;
  void Update() override {
    frames.push_back(std::string(Keyboard::GetKeyDown(Key::Escape) ? "down" : "-") +
                     (Keyboard::GetKeyUp(Key::Escape) ? " up" : ""));
    // Pressed after this frame's reading, and only once, as the flag is cleared below.
    if (pressEscapeInUpdate) Keyboard::Press(Key::Escape);
    pressEscapeInUpdate = false;
  }
};

class KeyboardTest : public UiTest {
 protected:
  KeyLog& log = SceneObject::Create("log").AddComponent<KeyLog>();
};

TEST_F(KeyboardTest, KeyDownCountsInExactlyOneFrame) {
  Keyboard::Press(Key::Escape);  // between frames: counts in the next one
  engine.Tick();
  Keyboard::Press(Key::Escape);  // still held: key repeat, no new key-down
  engine.Tick();
  Keyboard::Release(Key::Escape);
  engine.Tick();
  // This frame logs "-" and the next one "down": a press during updates is kept for the following
  // frame.
  log.pressEscapeInUpdate = true;  // during updates: counts in the frame after
  engine.Tick();
  engine.Tick();
  // The pump runs inside Tick before the updates, so the release is seen in the same frame.
  input.SetEventPump([] { Keyboard::Release(Key::Escape); });  // in the input step: this frame
  engine.Tick();
  EXPECT_EQ(log.frames, (std::vector<std::string>{"down", "-", "- up", "-", "down", "- up"}));
}

TEST_F(KeyboardTest, MovementKeysSteerTheJoystick) {
  Build(CanvasScene(R"([{"name": "Joystick", "components": [{"type": "VariableJoystick"}]},
                        {"name": "Field", "components": [{"type": "InputField"}]}])"));
  VariableJoystick& joystick = Get<VariableJoystick>("Canvas/Joystick");
  struct Case {
    std::vector<Key> keys;
    glm::vec2 axes;
  };
  // Opposite keys cancel out, two keys for one direction count once, and diagonals keep 1 on each
  // axis instead of being scaled to length 1.
  const Case cases[] = {
      {{Key::W}, {0, 1}},
      {{Key::A, Key::Down}, {-1, -1}},
      {{Key::Left, Key::Right}, {0, 0}},
      {{Key::D, Key::Right, Key::S}, {1, -1}},
      {{}, {0, 0}},
  };
  for (const Case& c : cases) {
    Keyboard::Reset();
    for (Key k : c.keys) Keyboard::Press(k);
    engine.Tick();
    EXPECT_EQ(joystick.Direction(), c.axes) << c.keys.size() << " keys";
  }

  // D stays held to the end of the test, so (1, 0) is what shows through whenever nothing stronger
  // is set.
  Keyboard::Press(Key::D);
  engine.Tick();
  joystick.SetPointerInput({0, -0.5f});
  EXPECT_EQ(joystick.Direction(), glm::vec2(0, -0.5f)) << "a deflected knob wins over the keys";
  VariableJoystick::HoldAll({-1, 0});
  EXPECT_EQ(joystick.Direction(), glm::vec2(-1, 0)) << "a hold wins over both";
  VariableJoystick::ReleaseAll();
  // With the hold released and the knob back at zero, the keys count again without another frame.
  joystick.SetPointerInput({0, 0});
  EXPECT_EQ(joystick.Direction(), glm::vec2(1, 0));

  Get<InputField>("Canvas/Field").ActivateInputField();
  engine.Tick();
  EXPECT_EQ(joystick.Direction(), glm::vec2(0, 0)) << "typing into a field does not steer";
}

}
}
