// Presses routed to the topmost widget: drawing order, blocking, interactable, and the rule
// that a click needs the pointer to go down and up on the same button.

#include <functional>
#include <map>

#include "platform/content/Reflect.h"
#include "platform/ui/UiFixture.h"

namespace ember::test {
namespace {

// Gives content something to call: a button's onClick entry names this component and its "Count"
// action, and `count` shows how often the call arrived.
class Counter : public Component {
 public:
  int count = 0;
  void Count() { ++count; }
};
EMBER_COMPONENT(Counter);
// Runs while the program starts, before the tests, so "Count" is known by the time a scene naming
// it is loaded. The bool exists only to make the call happen.
const bool counterActions = UiActions::Add("Count", &Counter::Count);

// A 400 x 200 button at the centre of the reference canvas (screen centre 270, 480).
std::string ButtonJson(const std::string& name, const std::string& extra = "") {
  // `extra` is pasted inside the Button's braces right after its type, so it has to begin with a
  // comma, as in `, "interactable": false`.
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
            {"type": "Image"}, {"type": "Button")" +
         extra + "}]}";
}

class ButtonTest : public UiTest {
 protected:
  /// Counts the clicks of every button of the scene, by object name.
  void CountClicks() {
    std::vector<Button*> buttons;
    for (const auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(buttons, true);
    // Covers the buttons that exist at this moment, so it must be called after each Build. The
    // name is copied into the listener, which adds to `clicks` through `this`.
    for (Button* b : buttons) b->onClick.AddListener([this, name = b->object().name] { ++clicks[name]; });
  }
  std::map<std::string, int> clicks;
  const glm::vec2 centre{270, 480};
};

TEST_F(ButtonTest, TopmostWidgetTakesTheClick) {
  // "Front" comes first in the hierarchy but draws above "Canvas" by its sorting order.
  Build(R"({"objects": [
    {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 1}, {"type": "CanvasRaycaster"}],
     "children": [)" +
        ButtonJson("C") + R"(]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "CanvasRaycaster"}],
     "children": [)" +
        ButtonJson("A") + ", " + ButtonJson("B") + R"(]}]})");
  CountClicks();
  // "Front" has no scaler: its units are pixels, so its button covers the screen centre too.
  EXPECT_TRUE(UiDriver::Click(Object("Front/C"))) << UiDriver::lastFailure();
  // Click returns false because the press landed elsewhere, but it was still delivered: C takes
  // it, which together with its own click makes 2.
  EXPECT_FALSE(UiDriver::Click(Object("Canvas/B")));
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"C", 2}}));

  // Changed on the live scene, so the drawing order has to be looked up at press time. The missed
  // click on A goes to B, and B's own click brings it to 2.
  Get<Canvas>("Front").sortingOrder = -1;
  EXPECT_FALSE(UiDriver::Click(Object("Canvas/A"))) << "a later sibling is on top";
  EXPECT_TRUE(UiDriver::Click(Object("Canvas/B"))) << UiDriver::lastFailure();
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"B", 2}, {"C", 2}}));
}

TEST_F(ButtonTest, OverlayBlocksUnlessItLetsPressesThrough) {
  struct Case {
    const char* label;
    const char* overlayComponents;
    // Applied after the scene is built, for the states that the overlay's JSON does not set; null
    // when the components alone make the case.
    std::function<void(SceneObject& overlay)> change;
    bool blocks;
  };
  const Case cases[] = {
      {"an image on top", R"({"type": "Image"})", nullptr, true},
      {"an image that is no raycast target", R"({"type": "Image", "raycastTarget": false})", nullptr, false},
      {"an inactive image", R"({"type": "Image"})", [](SceneObject& o) { o.SetActive(false); }, false},
      {"a disabled image", R"({"type": "Image"})",
       [](SceneObject& o) { o.GetComponent<Image>()->SetEnabled(false); }, false},
      {"a text", R"({"type": "Text", "text": "提示"})", nullptr, false},
      {"a panel with nothing to hit", R"({"type": "RectTransform", "sizeDelta": [100, 100]})", nullptr,
       false},
  };
  for (const Case& c : cases) {
    Build(CanvasScene("[" + ButtonJson("Button") + R"(, {"name": "Overlay", "components": [)" +
                      c.overlayComponents + "]}]"));
    CountClicks();
    if (c.change) c.change(Object("Canvas/Overlay"));
    EXPECT_EQ(UiDriver::Click(Object("Canvas/Button")), !c.blocks) << c.label;
    EXPECT_EQ(clicks["Button"], c.blocks ? 0 : 1) << c.label;
    if (c.blocks) {
      // A blocked click must name the object in the way, so that a failing test tells what covered
      // the button.
      EXPECT_NE(UiDriver::lastFailure().find("Canvas/Overlay"), std::string::npos) << UiDriver::lastFailure();
    }
    // The next case builds objects with the same names, so both the counts and the scene have to
    // start empty.
    clicks.clear();
    ClearScene();
  }
}

TEST_F(ButtonTest, NonInteractableButtonIgnoresPressesAndStillBlocks) {
  Build(
      CanvasScene("[" + ButtonJson("Below") + ", " + ButtonJson("Off", R"(, "interactable": false)") + "]"));
  CountClicks();
  Button& off = Get<Button>("Canvas/Off");
  // The disabled look must come from the loaded "interactable" value alone, before any call to
  // SetInteractable.
  EXPECT_EQ(off.target()->tint, off.disabledColor);

  // True here says that the press reached this button, not that onClick ran; Press below reports
  // that the button refused it.
  EXPECT_TRUE(UiDriver::Click(Object("Canvas/Off"))) << "the press reaches it";
  EXPECT_FALSE(off.Press());
  EXPECT_TRUE(clicks.empty()) << "neither the disabled button nor the one below clicks";

  off.SetInteractable(true);
  EXPECT_EQ(off.target()->tint, off.normalColor);
  EXPECT_TRUE(UiDriver::Click(Object("Canvas/Off")));
  // One click in all: the two earlier presses were dropped, not saved up until the button was
  // enabled.
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"Off", 1}}));
}

TEST_F(ButtonTest, ClickNeedsDownAndUpOnTheSameButton) {
  // `off` lies on neither button; `other` is the point for the release on the second button.
  const glm::vec2 off{270, 100}, other{270, 800};
  struct Step {
    // CoverWithPanel uses no point, so its step leaves `at` empty.
    enum { Down, Move, Up, CoverWithPanel } kind;
    glm::vec2 at;
  };
  struct Case {
    const char* label;
    std::vector<Step> steps;
    int clicks;
  };
  const Case cases[] = {
      {"down and up on it", {{Step::Down, centre}, {Step::Up, centre}}, 1},
      {"up outside", {{Step::Down, centre}, {Step::Move, off}, {Step::Up, off}}, 0},
      {"down outside, up on it", {{Step::Down, off}, {Step::Move, centre}, {Step::Up, centre}}, 0},
      {"out and back in",
       {{Step::Down, centre}, {Step::Move, off}, {Step::Move, centre}, {Step::Up, centre}},
       1},
      {"up on another button", {{Step::Down, centre}, {Step::Move, other}, {Step::Up, other}}, 0},
      {"a panel opens on top before the release",
       {{Step::Down, centre}, {Step::CoverWithPanel, {}}, {Step::Up, centre}},
       0},
  };
  for (const Case& c : cases) {
    Build(CanvasScene("[" + ButtonJson("Button") + R"(, {"name": "Other", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -640], "sizeDelta": [400, 200]}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Panel", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [100, 100]},
        {"type": "Image"}]}])"));
    CountClicks();
    for (const Step& s : c.steps) {
      if (s.kind == Step::Down) UiDriver::PointerDown(s.at);
      if (s.kind == Step::Move) UiDriver::PointerMove(s.at);
      if (s.kind == Step::Up) UiDriver::PointerUp(s.at);
      // Panel starts inactive and its anchors span the whole canvas, so once shown it takes the
      // release that was meant for the button.
      if (s.kind == Step::CoverWithPanel) Object("Canvas/Panel").SetActive(true);
    }
    EXPECT_EQ(clicks["Button"], c.clicks) << c.label;
    // Other must stay at 0 even when the release lands on it, because its press began elsewhere.
    EXPECT_EQ(clicks["Other"], 0) << c.label;
    clicks.clear();
    ClearScene();
  }
}

TEST_F(ButtonTest, PressTintShowsWhileThePointerIsOverIt) {
  Build(CanvasScene("[" + ButtonJson("Button") + "]"));
  Button& button = Get<Button>("Canvas/Button");
  Image& image = Get<Image>("Canvas/Button");
  image.color = {1, 0.5f, 0, 1};
  UiDriver::PointerDown(centre);
  EXPECT_EQ(image.tint, button.pressedColor);
  // With a pressed tint of 0.78, red gives 1 x 0.78 = 0.78 and green 0.5 x 0.78 = 0.39. Writing
  // the product back into `color` would darken the image further with each press.
  EXPECT_EQ(image.drawColor(), (Color{0.78f, 0.39f, 0, 1})) << "the tint multiplies the colour, which stays";
  // The pointer is still down. Leaving only takes the tint away; the press goes on, so the tint
  // returns when the pointer does.
  UiDriver::PointerMove({270, 100});
  EXPECT_EQ(image.tint, button.normalColor);
  UiDriver::PointerMove(centre);
  EXPECT_EQ(image.tint, button.pressedColor);
  UiDriver::PointerUp(centre);
  EXPECT_EQ(image.tint, button.normalColor);
  EXPECT_EQ(image.color, (Color{1, 0.5f, 0, 1}));
}

TEST_F(ButtonTest, ContentCallsRunActionsAndFollowCopies) {
  LogCapture log;
  Build(CanvasScene(R"([{"name": "Panel", "components": [{"type": "Counter"}], "children": [
      {"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": {"calls": [{"target": "#Canvas/Panel:Counter", "method": "Count"}]}}]}]}])"));
  Counter& counter = Get<Counter>("Canvas/Panel");
  // A call of an action its target lacks (content naming one is refused as it loads) is logged.
  Get<Button>("Canvas/Panel/Button").onClick.calls.push_back({Ref<Component>(&counter), "Missing"});
  int codeClicks = 0;
  Get<Button>("Canvas/Panel/Button").onClick.AddListener([&] { ++codeClicks; });
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/Panel/Button")) << UiDriver::lastFailure();
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(codeClicks, 1);
  EXPECT_TRUE(log.Contains("has no action \"Missing\"", LogLevel::Error));

  // The copy calls its own Counter, and the listener added by code stays with the original.
  SceneObject& copy = Instantiate(Object("Canvas/Panel"), &Object("Canvas").transform());
  // The copy lies in the same place as its original; with the original switched off, the click can
  // only land on the copy.
  Object("Canvas/Panel").SetActive(false);
  Button* copiedButton = copy.GetComponentInChildren<Button>();
  ASSERT_NE(copiedButton, nullptr);
  // Calls from content are not counted as listeners: this is 0 although the copy's button still
  // runs its "Count" call.
  EXPECT_EQ(copiedButton->onClick.listenerCount(), 0u);
  ASSERT_TRUE(UiDriver::Click(copiedButton->object())) << UiDriver::lastFailure();
  EXPECT_EQ(copy.GetComponent<Counter>()->count, 1);
  // Had the copied call kept its old target, this would now be 2 and the copy's counter 0.
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(codeClicks, 1);
}

TEST_F(ButtonTest, ListenerWithAnOwnerStopsWhenTheOwnerGoes) {
  Build(CanvasScene("[" + ButtonJson("Button") +
                    R"(, {"name": "Owner", "components": [{"type": "Counter"}]}])"));
  Button& button = Get<Button>("Canvas/Button");
  Counter& owner = Get<Counter>("Canvas/Owner");
  int calls = 0;
  // The second argument ties the listener to `owner`; the lambda itself does not use it.
  button.onClick.AddListener([&calls] { ++calls; }, &owner);
  button.Press();
  Destroy(owner.object());
  // A frame has to run between Destroy and the second press for the owner to be really gone. That
  // press then finds no listener, and `calls` stays at 1.
  engine.Tick();
  button.Press();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(button.onClick.listenerCount(), 0u);
}

TEST_F(ButtonTest, DriverSaysWhyAClickFailed) {
  Build(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasRaycaster"}],
     "children": [)" +
        ButtonJson("Hidden") + R"(]},
    {"name": "Deaf", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [)" +
        ButtonJson("Button") + "]}]}");
  Object("Canvas/Hidden").SetActive(false);
  struct Case {
    const char* path;
    const char* reason;
  };
  // Each path fails at a different stage: nothing is found there, the object is found but
  // inactive, or the button is active on a canvas that takes no presses.
  for (const Case& c : {Case{"Canvas/Nothing", "no object"}, Case{"Canvas/Hidden", "not active"},
                        Case{"Deaf/Button", "no CanvasRaycaster"}}) {
    EXPECT_FALSE(UiDriver::ClickPath(c.path)) << c.path;
    EXPECT_NE(UiDriver::lastFailure().find(c.reason), std::string::npos)
        << c.path << ": " << UiDriver::lastFailure();
  }
}

}
}
