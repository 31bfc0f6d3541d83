// The arena's screens as the player meets them: pausing over an open level-up choice, and the
// end screen's buttons, each either working or saying why it cannot.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "arena/EnemyController.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/SimulatedAdService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "pool/PoolResourceManager.h"
#include "progression/ExperienceLevelController.h"
#include "progression/UIController.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

// Climbs the parents starting from the object itself, so an object counts as within itself;
// DrawnInside() therefore leaves out the panel separately.
bool Within(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

/// What the canvases draw inside `panel` (its own backdrop aside), back to front: texts by
/// their words, other graphics by their object's name.
std::vector<std::string> DrawnInside(const SceneObject& panel) {
  // Built from the actual draw list rather than from active flags, so a panel that is active but
  // hidden gives an empty list. The order is kept, which lets two snapshots be compared as a
  // whole.
  std::vector<std::string> out;
  for (const UiDrawItem& item : CollectUiDrawList()) {
    const SceneObject& o = item.graphic->object();
    if (&o == &panel || !Within(o, panel)) continue;
    const auto* text = dynamic_cast<const Text*>(item.graphic);
    out.push_back(text ? text->text : "[" + o.name + "]");
  }
  return out;
}

// The second frame lets the release be seen, so that a following call counts as a new press.
void PressEscape(Arena& arena) {
  Keyboard::Press(Key::Escape);
  arena.Step();
  Keyboard::Release(Key::Escape);
  arena.Step();
}

// The wait covers the delay between the death and the end screen. A failed ASSERT returns from
// this helper alone; the calling test carries on.
void DieAndWaitForTheEndScreen(Arena& arena) {
  PlayerHealthController::instance->TakeDamage(10000);
  arena.StepSeconds(1.5);
  ASSERT_TRUE(UIController::instance->levelEndScreen->activeSelf());
}

TEST(UIControllerTest, PausingOverAnOpenLevelUpShowsThePauseScreenAlone) {
  Arena arena;
  arena.StopEnemies();
  UIController& ui = *UIController::instance;
  ExperienceLevelController::instance->GetExp(10);
  arena.Step();
  ASSERT_TRUE(ui.levelUpPanel->activeSelf());
  // Taken before the pause and compared after it, to show that the same cards come back and no new
  // ones are drawn.
  std::vector<std::string> choice = DrawnInside(*ui.levelUpPanel);
  ASSERT_GT(choice.size(), 10u) << "choices, stats and skip";

  Application::SetFocused(false);  // the player leaves the window
  arena.Step();
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  EXPECT_TRUE(ui.levelUpPanel->activeSelf()) << "the choice stays open";
  EXPECT_EQ(DrawnInside(*ui.levelUpPanel), std::vector<std::string>{}) << "nothing of it shows through";
  EXPECT_FALSE(DrawnInside(*ui.pauseScreen).empty());
  EXPECT_FALSE(UiDriver::ClickPath("Canvas/LevelUpPanel/Skip")) << "nor can it be pressed";
  Application::SetFocused(true);
  // Getting the focus back does not resume the run: half a minute of waiting is not needed, 30
  // frames are enough to catch a resume that happens by itself.
  arena.Step(30);
  EXPECT_EQ(Time::timeScale, 0.0f);

  PressEscape(arena);
  EXPECT_FALSE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(DrawnInside(*ui.levelUpPanel), choice) << "back to the same choice";
  // Closing the pause must not set the time scale back to 1 while the level-up panel under it
  // still holds the run.
  EXPECT_EQ(Time::timeScale, 0.0f) << "still choosing";
  arena.StepSeconds(0.5);  // back from the pause, the buttons ignore presses for a moment
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/LevelUpPanel/Choices/Choice0")) << UiDriver::lastFailure();
  EXPECT_FALSE(ui.levelUpPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);

  PressEscape(arena);  // a pause with no level-up open hides nothing of the closed panel
  PressEscape(arena);
  // Opens the panel again after the two Escapes: had that pause left the closed panel marked as
  // hidden, its contents would be missing here.
  ExperienceLevelController::instance->GetExp(100);
  arena.Step();
  ASSERT_TRUE(ui.levelUpPanel->activeSelf());
  EXPECT_FALSE(DrawnInside(*ui.levelUpPanel).empty());
}

TEST(UIControllerTest, MenuButtonsShowOnlyWhenTheMenuSceneExists) {
  for (bool withMenuScene : {false, true}) {
    SCOPED_TRACE(withMenuScene ? "content with the menu scene" : "content without it");
    // Declared before the arena, so it is destroyed after it and the content directory outlasts
    // the run that reads it.
    TempDir dir;
    app::RuntimeOptions options;
    // Starts from the full content and then changes the one scene file, so the two turns differ in
    // nothing but whether the menu scene exists.
    std::filesystem::copy(Content::DefaultRoot(), dir.path(), std::filesystem::copy_options::recursive);
    if (withMenuScene)
      std::ofstream(dir / "scenes/Hub.json") << R"({"objects": [{"name": "Hub"}]})";
    else
      std::filesystem::remove(dir / "scenes/Hub.json");
    options.content = dir.path();
    Arena arena({}, options);
    arena.StopEnemies();
    ASSERT_EQ(UIController::instance->mainMenuName, "Hub");
    EXPECT_EQ(arena.Object("Canvas/PauseScreen/Menu").activeSelf(), withMenuScene);
    DieAndWaitForTheEndScreen(arena);
    // The press itself must fail without the scene, since the button is not there to be hit.
    EXPECT_EQ(UiDriver::ClickPath("Canvas/EndScreen/Menu"), withMenuScene);
    // Gives the scene change asked for by the press a frame to happen before the name is read.
    arena.Step();
    EXPECT_EQ(arena.engine().activeScene().name(), withMenuScene ? "Hub" : "Main");
    if (!withMenuScene) {
      EXPECT_TRUE(arena.Object("Canvas/EndScreen/Restart").activeSelf());
      EXPECT_TRUE(arena.Object("Canvas/EndScreen/Quit").activeSelf());
    }
  }
}

TEST(UIControllerTest, ReviveWaitsForAnAdvertAndItsRewardRevivesTheHero) {
  auto service = std::make_unique<SimulatedAdService>();
  // Keeps a way to reach the service after its ownership moves to AdService; valid as long as it
  // stays installed.
  SimulatedAdService& ads = *service;
  AdService::Install(std::move(service));
  // A destructor does the uninstalling, so it also happens when an ASSERT leaves the test early.
  // Being declared before the arena, it runs after the arena is gone.
  struct Uninstall {
    ~Uninstall() { AdService::Install(nullptr); }
  } uninstall;
  Arena arena;
  std::ofstream(arena.dataDir() / "ads.json") << R"({"adLoadDelaySeconds": 0.5, "adCountdownSeconds": 1})";
  // Merged before the first press on Revive, which is what starts the service, so the short delay
  // and countdown are in place by then.
  arena.content().MergeSettings(arena.dataDir() / "ads.json");
  UIController& ui = *UIController::instance;
  PlayerHealthController& hero = *PlayerHealthController::instance;
  arena.StepSeconds(4.0);  // enemies come
  DieAndWaitForTheEndScreen(arena);
  // Without enemies at this point the check for 0 after the revival would prove nothing.
  ASSERT_GT(EnemyController::activeCount(), 0);
  SceneObject& endScreen = *ui.levelEndScreen;
  // Looks through what is drawn, so the notice counts only while the player can see it.
  auto saysNotReady = [&] {
    for (const std::string& drawn : DrawnInside(endScreen))
      if (drawn.find("广告尚未就绪") != std::string::npos) return true;
    return false;
  };

  // A run started in the arena starts the advert service at the first press: nothing is ready.
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/EndScreen/Revive")) << UiDriver::lastFailure();
  arena.Step();
  EXPECT_TRUE(saysNotReady());
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_FALSE(hero.object().activeSelf()) << "no revive without an advert";
  // Long enough for the notice to go and for the 0.5 s load delay to pass, so the next press finds
  // an advert ready.
  arena.StepSeconds(3.0);
  EXPECT_FALSE(saysNotReady()) << "a notice, not a fixture";

  ASSERT_TRUE(UiDriver::ClickPath("Canvas/EndScreen/Revive")) << UiDriver::lastFailure();
  ASSERT_TRUE(ads.IsShowing());
  arena.Step();
  EXPECT_EQ(Time::timeScale, 0.0f) << "the run waits behind the advert";
  // Half of the 1 s countdown. The further 0.6 s below bring it to about 1.1 s, past the end; with
  // the time scale at 0, it has to run on unscaled time.
  arena.StepSeconds(0.5);
  EXPECT_FALSE(hero.object().activeSelf()) << "no reward before the countdown's end";

  arena.StepSeconds(0.6);
  EXPECT_TRUE(hero.object().activeSelf());
  EXPECT_EQ(hero.currentHealth, hero.maxHealth);
  EXPECT_EQ(hero.revives(), 1);
  EXPECT_FALSE(endScreen.activeSelf());
  EXPECT_EQ(EnemyController::activeCount(), 0) << "every pooled object went";
  EXPECT_EQ(PoolResourceManager::Instance().poolCount(), 0u);

  // The same key would open the pause screen during play; here the advert takes it first.
  PressEscape(arena);  // closes the advert; the pause screen stays shut
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_FALSE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f) << "the run goes on";
  const std::string before = ui.timeText->text;
  // The clock's text must change, which shows the run moving and not merely a time scale of 1.
  arena.StepSeconds(1.5);
  EXPECT_NE(ui.timeText->text, before);
  EXPECT_TRUE(hero.object().activeSelf());
}

// A save file the game could not read is kept aside; the first screen says so once, and the
// player dismisses it.
TEST(UIControllerTest, ADamagedSaveIsToldToThePlayerOnceAndDismissed) {
  // A bare harness instead of an Arena, because the bad file has to be in the data directory
  // before the scene starts. The unnamed stream closes at the end of its statement, so the file is
  // complete by then.
  Harness world;
  std::ofstream(world.dataDir() / "SaveFile.db") << "not a database";
  world.runtime().StartScene("Main");
  world.Step();
  UIController& ui = *UIController::instance;
  ASSERT_TRUE(ui.storageNotice && ui.storageNotice->activeSelf());
  EXPECT_NE(ui.storageNoticeText->text.find("SaveFile.damaged-"), std::string::npos)
      << ui.storageNoticeText->text;
  std::vector<std::string> errors = Log::ErrorLines();
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
    return line.find("told the player") != std::string::npos;
  })) << "in the run report's errors";
  EXPECT_EQ(Time::timeScale, 1.0f) << "the run goes on under it";
  ASSERT_TRUE(UiDriver::ClickPath("Canvas/StorageNotice/OK")) << UiDriver::lastFailure();
  EXPECT_FALSE(ui.storageNotice->activeSelf());

  world.runtime().StartScene("Main");  // a restart: the notice was shown once
  world.Step();
  // Read through `instance` again, since `ui` refers to the controller of the scene that was
  // replaced.
  EXPECT_FALSE(UIController::instance->storageNotice->activeSelf());
}

}
}
