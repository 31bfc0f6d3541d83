// The title screen's own buttons: the start button fades the screen and loads the next scene a
// second later; the quit button ends the game.

#include <gtest/gtest.h>

#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/render/Animation.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiDriver.h"
#include "support/Harness.h"

namespace ember::test {
namespace {

// Presses the title screen's buttons and checks the fade, the scene change and the quit request
// that follow. Each test starts the Title scene in a new world with the login preference already
// set, and the last one builds a small scene of its own to see a bad scene name refused.
class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    Prefs::SetInt("成年人", 1);  // past the login gate
    world.runtime().StartScene("Title");
    world.Step();
  }
  // The quit request is static state of Application and would outlive this world, so it is cleared
  // before the next test.
  ~MainMenuTest() override { Application::ClearQuit(); }
  SceneObject* Find(std::string_view path) { return world.Find(path); }
  void Press(const std::string& path) {
    world.StepSeconds(0.1);
    ASSERT_TRUE(world.Press(path, 0));
  }
  Harness world;
};

TEST_F(MainMenuTest, TheStartButtonFadesOutAndLoadsTheHubAfterOneSecond) {
  SceneObject* fade = Find("Canvas/淡出");
  ASSERT_NE(fade, nullptr);
  EXPECT_FALSE(fade->activeSelf());
  Press("Canvas/真的开始");
  EXPECT_FALSE(Find("Canvas/真的开始")->activeSelf());
  EXPECT_TRUE(fade->activeSelf());
  auto* animator = fade->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->GetBool("fadein"));
  EXPECT_FALSE(animator->GetBool("fadeout"));

  // The two steps bracket the second: at 0.95 s the title must still be there, at 1.05 s the hub
  // must have replaced it.
  world.StepSeconds(0.95);
  EXPECT_EQ(world.engine().activeScene().name(), "Title") << "the fade takes its second";
  world.StepSeconds(0.1);
  EXPECT_EQ(world.engine().activeScene().name(), "Hub");
}

TEST_F(MainMenuTest, TheQuitButtonEndsTheGame) {
  Press("Canvas/退出");
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_TRUE(world.log().Contains("I'm Quitting"));
}

TEST_F(MainMenuTest, TheFirstLevelMustBeASceneOfTheContent) {
  try {
    world.BuildScene(R"({"objects": [{"name": "Menu", "components": [
        {"type": "MainMenu", "firstLevelName": "Nowhere"}]}]})");
    // Reached only if the scene was built without an error. FAIL returns from the test and is not
    // caught below.
    FAIL() << "a title screen that leads nowhere was built";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("firstLevelName"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos) << e.what();
  }
}

}
}
