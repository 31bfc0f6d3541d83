// The modal windows from the game's own templates: default button, dismissal by class of
// window, input callbacks, toasts, and the per-class template caches.

#include <gtest/gtest.h>

#include <memory>

#include "platform/input/Keyboard.h"
#include "platform/services/SimulatedAdService.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"
#include "ui/InputModalWindow.h"
#include "ui/SimpleModalWindow.h"
#include "ui/ToastModalWindow.h"

namespace ember::test {
namespace {

// Each test gets a fresh harness, but the record of shown windows is static and would carry over
// from one test to the next, so SetUp empties it.
class ModalWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ModalWindowBase::ClearShownWindows(); }

  /// Frames until the window's 1 s destruction delay (and a little) has passed.
  void StepPastClose() { world.StepSeconds(1.1); }
  // Press and release each get a frame of their own, so the game sees a whole keystroke and a
  // second call counts as a new press.
  void PressEscape() {
    Keyboard::Press(Key::Escape);
    world.Step();
    Keyboard::Release(Key::Escape);
    world.Step();
  }
  // Lists the captions in child order, which is the order on screen the tests compare. The window
  // must have Panel/Buttons, and every child there must carry a ModalWindowButton, since neither
  // is checked for null.
  static std::vector<std::string> Captions(const SceneObject& window) {
    std::vector<std::string> out;
    for (const auto& child : window.transform().Find("Panel/Buttons")->object().children())
      out.push_back(child->GetComponent<ModalWindowButton>()->caption());
    return out;
  }

  Harness world;
};

TEST_F(ModalWindowTest, AWindowWithoutButtonsGetsOneThatClosesIt) {
  SimpleModalWindow* window = SimpleModalWindow::Create(false);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->object().name, "SimpleModalWindow");
  window->SetHeader("提示").SetNoImageBody("英雄未解锁").Show();
  world.Step();
  // No button was added, so this caption is the default one the window supplies when it is shown.
  EXPECT_EQ(Captions(window->object()), std::vector<std::string>{"好滴"});
  EXPECT_TRUE(window->Visible());

  EXPECT_TRUE(UiDriver::ClickPath("SimpleModalWindow/Panel/Buttons/好滴")) << UiDriver::lastFailure();
  // Closing takes effect at once for Visible and openWindows, while the object itself stays until
  // the destruction delay is over.
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(ModalWindowBase::openWindows().empty());
  StepPastClose();
  EXPECT_EQ(Find("SimpleModalWindow"), nullptr);

  // The record of shown windows outlives the window, which is already destroyed here, and its
  // button list includes the default one.
  ASSERT_EQ(ModalWindowBase::shownWindows().size(), 1u);
  const ModalWindowShown& shown = ModalWindowBase::shownWindows()[0];
  EXPECT_EQ(shown.className, "SimpleModalWindow");
  EXPECT_EQ(shown.header, "提示");
  EXPECT_EQ(shown.body, "英雄未解锁");
  EXPECT_EQ(shown.buttons, std::vector<std::string>{"好滴"});
}

TEST_F(ModalWindowTest, AddedButtonsRunTheirActionThenCloseAndGetNoDefault) {
  std::vector<std::string> ran;
  SimpleModalWindow* window = SimpleModalWindow::Create(false);
  window->SetHeader("确认")
      .SetNoImageBody("真的要卖掉吗？")
      .AddButton(
          "取消", [&] { ran.push_back("取消"); }, ModalButtonType::Normal)
      .AddButton(
          "卖掉", [&] { ran.push_back("卖掉"); }, ModalButtonType::Danger)
      .Show();
  world.Step();
  // The buttons stand in the order they were added, and no third, default one joins them.
  EXPECT_EQ(Captions(window->object()), (std::vector<std::string>{"取消", "卖掉"}));
  EXPECT_TRUE(UiDriver::ClickPath("SimpleModalWindow/Panel/Buttons/卖掉")) << UiDriver::lastFailure();
  // Only the clicked button's action ran; the window then closed without the action asking for it.
  EXPECT_EQ(ran, std::vector<std::string>{"卖掉"});
  EXPECT_FALSE(window->Visible());
}

TEST_F(ModalWindowTest, OnlyAnIgnorableWindowClosesOnEscapeBackdropAndCloseButton) {
  struct Case {
    const char* how;
    bool ignorable;
  };
  // Tries three ways of dismissal, each with an ignorable window and with one that is not.
  for (const Case& c : {Case{"escape", true}, Case{"escape", false}, Case{"backdrop", true},
                        Case{"backdrop", false}, Case{"close", true}, Case{"close", false}}) {
    SCOPED_TRACE(std::string(c.how) + (c.ignorable ? " ignorable" : " not ignorable"));
    world.log().Clear();
    SimpleModalWindow* window = SimpleModalWindow::Create(c.ignorable);
    window->SetHeader("提示").SetNoImageBody("正文").Show();
    // Gives the show animation time to run before any input arrives.
    world.StepSeconds(0.5);
    const std::string how = c.how;
    SceneObject& closeButton = window->object().transform().Find("Panel/Close")->object();
    // The close button is hidden on a window that cannot be ignored, so for that case there is
    // nothing to click and only its inactive state is checked.
    EXPECT_EQ(closeButton.activeSelf(), c.ignorable);
    if (how == "escape") PressEscape();
    if (how == "backdrop") {  // beside the panel, which covers the backdrop's centre
      UiDriver::PointerDown({12.0f, 12.0f});
      UiDriver::PointerUp({12.0f, 12.0f});
    }
    if (how == "close" && c.ignorable) {
      EXPECT_TRUE(UiDriver::ClickPath("SimpleModalWindow/Panel/Close"));
    }
    EXPECT_EQ(window->Visible(), !c.ignorable);
    // The dashed line is logged only when Escape closes a window; the backdrop and the close
    // button leave no such line, nor does an Escape that is ignored.
    EXPECT_EQ(world.log().Contains("------------"), c.ignorable && how == "escape");
    // Windows that withstood the dismissal are closed by hand, because the next round looks its
    // window up by the same name and must not find an old one.
    if (window->Visible()) window->Close();
    StepPastClose();
    ASSERT_EQ(Find("SimpleModalWindow"), nullptr);
  }
}

TEST_F(ModalWindowTest, EscapeOverAnAdvertClosesTheAdvertAndLeavesTheWindow) {
  auto service = std::make_unique<SimulatedAdService>(SimulatedAdOptions{.loadDelaySeconds = 0});
  // Taken before the pointer is moved into Install, as the test still has to drive the service
  // afterwards.
  SimulatedAdService& ads = *service;
  AdService::Install(std::move(service));
  // Removes the service when the test ends, even when an ASSERT returns early, so that later tests
  // do not find it installed. `ads` must not be used after that.
  struct Uninstall {
    ~Uninstall() { AdService::Install(nullptr); }
  } uninstall;
  SimpleModalWindow* window = SimpleModalWindow::Create(true);
  window->SetHeader("提示").SetNoImageBody("正文").Show();
  ads.Start("a0123456789abc", "");
  ads.Load("b0123456789abc", {});
  // Even with a load delay of 0 the advert gets some frames to finish loading before it is shown.
  world.StepSeconds(0.5);
  ads.Show("b0123456789abc");
  ASSERT_TRUE(ads.IsShowing());
  // The window is ignorable and would close on this key, so its staying open shows that the advert
  // took the keystroke.
  PressEscape();
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_TRUE(window->Visible());
  PressEscape();
  EXPECT_FALSE(window->Visible()) << "the next Escape is the window's";
}

TEST_F(ModalWindowTest, AnInputWindowCallsBackOnceWithTheTypedText) {
  std::vector<std::string> got;
  InputModalWindow* window = InputModalWindow::Create(false);
  ASSERT_NE(window, nullptr);
  window->SetHeader("输入大名")
      .SetNoImageBody("勇者，请留下你的名字")
      .SetInputField([&](std::string name) { got.push_back(name); }, "", "名字")
      .Show();
  world.Step();
  EXPECT_TRUE(ModalWindowBase::shownWindows().back().buttons.empty()) << "no default button";
  // Nothing clicked the field first, so the typed text has to reach it without a click.
  ASSERT_TRUE(UiDriver::Type("勇者"));
  EXPECT_TRUE(UiDriver::ClickPath("InputModalWindow/Panel/OK"));
  // The window is closing but its object still exists, so the button can be hit a second time. The
  // single entry in `got` shows that the callback is not run again.
  EXPECT_TRUE(UiDriver::ClickPath("InputModalWindow/Panel/OK")) << "still there while it hides";
  EXPECT_EQ(got, std::vector<std::string>{"勇者"});
  EXPECT_FALSE(window->Visible());

  // Enter in the field confirms too; without a callback the window still closes.
  myInputModalWindows* second = myInputModalWindows::Create(true);
  ASSERT_NE(second, nullptr);
  // Shown without SetInputField, so there is no callback to run when Enter confirms.
  second->Show();
  world.Step();
  ASSERT_TRUE(UiDriver::Type("x"));
  EXPECT_TRUE(UiDriver::Submit());
  EXPECT_FALSE(second->Visible());
}

TEST_F(ModalWindowTest, AToastClosesAfterItsDelayUnlessTheDelayIsNotPositive) {
  // One delay that runs out and two that mean the toast stays open.
  for (float delay : {2.0f, 0.0f, -1.0f}) {
    SCOPED_TRACE(delay);
    ToastModalWindow* toast = ToastModalWindow::Create(true);
    toast->SetDelay(delay).SetHeader("任务完成：").SetNoImageBody("打开背包").Show();
    // With a delay of 2 s the toast is still up at 1.9 s and gone at 2.1 s, so the two steps
    // bracket the moment it closes.
    world.StepSeconds(1.9);
    EXPECT_TRUE(toast->Visible());
    world.StepSeconds(0.2);
    EXPECT_EQ(toast->Visible(), delay <= 0.0f);
    // Long enough for the closed toast to be destroyed as well, and to show that a delay of 0 or
    // -1 does not close it late.
    world.StepSeconds(30.0);
    EXPECT_EQ(Find("ToastModalWindow") != nullptr, delay <= 0.0f);
    if (delay <= 0.0f) {
      // The toast was created ignorable, so Escape can clear it away before the next round.
      PressEscape();
      StepPastClose();
      EXPECT_EQ(Find("ToastModalWindow"), nullptr);
    }
  }
  // Created as not ignorable and given no delay by the test; it brings its own 3 s, and is closed
  // by 3.1 s.
  myToastModal* fixed = myToastModal::Create(false);
  fixed->Show();
  EXPECT_EQ(fixed->Delay(), 3.0f);
  world.StepSeconds(3.1);
  EXPECT_FALSE(fixed->Visible());
}

TEST_F(ModalWindowTest, TemplateCachesArePerWindowClass) {
  // Two windows with the same kind of button: the cache should list each template once, not once
  // per window. Having a button, neither window needs the default one's template.
  SimpleModalWindow::Create(false)->AddButton("一", {}, ModalButtonType::Success).Show();
  SimpleModalWindow::Create(false)->AddButton("二", {}, ModalButtonType::Success).Show();
  auto simple = SimpleModalWindow::cachedPaths();
  // Sorted so that the comparison does not depend on the order in which the cache lists its paths.
  std::sort(simple.begin(), simple.end());
  EXPECT_EQ(simple, (std::vector<std::string>{"Modal Windows/Buttons/Button_Success",
                                              "Modal Windows/SimpleModalWindow"}));
  EXPECT_EQ(SimpleModalWindow::GetModalWindowResource<SimpleModalWindow>("SimpleModalWindow"),
            SimpleModalWindow::GetModalWindowResource<SimpleModalWindow>("SimpleModalWindow"));
  // The toast class has not loaded the same button template through its own cache.
  EXPECT_TRUE(ToastModalWindow::cachedPaths().empty());
  ToastModalWindow::Create(true);
  EXPECT_EQ(ToastModalWindow::cachedPaths(), std::vector<std::string>{"Modal Windows/ToastModalWindow"});
}

TEST_F(ModalWindowTest, TheShowAnimationEndsWithinTheDestructionDelay) {
  SimpleModalWindow* window = SimpleModalWindow::Create(true);
  window->Show();
  const CanvasGroup* group = window->object().GetComponent<CanvasGroup>();
  const Transform& panel = *window->object().transform().Find("Panel");
  world.Step();
  // After one frame the fade is under way, neither at its start nor at its end.
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  world.StepSeconds(0.5);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(panel.localScale().x, 1.0f);
  window->Close();
  // Must stay below the 1 s destruction delay: `group` and `panel` point into the window and would
  // dangle once it is destroyed. By 0.9 s the fade out has to be complete.
  world.StepSeconds(0.9);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_LT(panel.localScale().x, 1.0f);
}

TEST(ModalWindowMissingTemplateTest, IsLoggedAndMakesNoWindowOrButton) {
  // The game's content without the button templates and without the toast's template.
  TempDir content;
  // Works on a copy, so that removing templates leaves the game's real content alone. The harness
  // is made only after the removals and so starts with the templates already gone.
  std::filesystem::copy(Content::DefaultRoot(), content.path(), std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(content / "resources/Modal Windows/Buttons");
  std::filesystem::remove(content / "resources/Modal Windows/ToastModalWindow.json");
  Harness world{{.content = content.path()}};

  EXPECT_EQ(ToastModalWindow::Create(true), nullptr);
  EXPECT_TRUE(
      world.log().Contains("no modal window template \"Modal Windows/ToastModalWindow\"", LogLevel::Error));
  EXPECT_EQ(Find("ToastModalWindow"), nullptr);

  SimpleModalWindow* window = SimpleModalWindow::Create(true);
  ASSERT_NE(window, nullptr);
  // The Danger button cannot be made and so does not count as a button; Show then tries the
  // default one and logs that template as missing too.
  window->AddButton("删除", {}, ModalButtonType::Danger).Show();
  EXPECT_TRUE(world.log().Contains("Modal Windows/Buttons/Button_Danger", LogLevel::Error));
  EXPECT_TRUE(world.log().Contains("Modal Windows/Buttons/Button_Normal", LogLevel::Error))
      << "the default one";
  EXPECT_TRUE(window->object().transform().Find("Panel/Buttons")->object().children().empty());
  world.Step();
  Keyboard::Press(Key::Escape);
  world.Step();
  Keyboard::Release(Key::Escape);
  EXPECT_FALSE(window->Visible()) << "an ignorable window without buttons still closes";
}

}
}
