// The real window on an X server (Xvfb, started here): keys and clicks go through SDL's event
// queue, the hero moves and a button reacts; the program opens its window.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "arena/PlayerController.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/UiDriver.h"
#include "progression/UIController.h"
#include "support/Arena.h"
#include "support/Program.h"
#include "support/SdlEvents.h"

extern char** environ;

// The display libraries keep memory at exit, some of it from modules already unloaded (no name
// to suppress), so this program does not check for leaks; every other test program does.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace ember::test {
namespace {

/// An X server of our own on a free display, for the length of the test program.
class XServer {
 public:
  XServer() {
    for (int display = 90 + getpid() % 50; display < 200; ++display) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
      if (std::filesystem::exists(socket)) continue;
      name_ = ":" + std::to_string(display);
      std::vector<std::string> args{"Xvfb", name_, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) return;
      for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (std::filesystem::exists(socket)) return;
      Stop();
    }
  }
  ~XServer() { Stop(); }
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return name_; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  pid_t pid_ = 0;
  std::string name_;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new XServer();
    if (server->running()) {
      setenv("DISPLAY", server->display().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    }
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server->running()) GTEST_SKIP() << "Xvfb is not available";
  }
  static inline XServer* server = nullptr;
};

TEST_F(WindowTest, KeysMoveTheHeroAndAClickPausesTheRun) {
  Arena arena;
  SdlBackend sdl;
  ASSERT_TRUE(sdl.Open({.mode = SdlMode::Window, .vsync = false})) << sdl.error();
  sdl.UseInputSystem(arena.runtime().input());
  arena.engine().AddSystem(&sdl);

  PlayerController& hero = *PlayerController::instance;
  PushSdlEvent(SdlKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
  arena.Step(30);
  PushSdlEvent(SdlKeyEvent(SDL_KEYUP, SDL_SCANCODE_D));
  arena.Step();
  EXPECT_NEAR(hero.transform().position().x, 2.5f, 0.1f) << "half a second to the right at 5 units a second";

  UIController& ui = *UIController::instance;
  glm::vec2 pause = UiDriver::ScreenCenter(*arena.engine().activeScene().Find("Canvas/HUD/Pause"));
  PushSdlEvent(SdlMouseEvent(SDL_MOUSEBUTTONDOWN, pause));
  PushSdlEvent(SdlMouseEvent(SDL_MOUSEBUTTONUP, pause));
  arena.Step();
  EXPECT_TRUE(ui.pauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);

  PushSdlEvent(SdlKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  arena.Step();
  EXPECT_FALSE(ui.pauseScreen->activeSelf()) << "Escape resumes";

  arena.engine().RemoveSystem(&sdl);
  sdl.Close();
}

TEST_F(WindowTest, TheProgramOpensItsWindow) {
  TempDir data;
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // for the program too, for the same reason
  ProgramResult r =
      RunProgram({"--scene", "Main", "--seconds", "1", "--data-dir", data.path().string(), "--report", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["backend"], "sdl");
  EXPECT_GT(report["frames"].get<int>(), 5);
  // The render part of the frames, which a window draws: positive, ordered, within the frame.
  ASSERT_TRUE(report.contains("renderMs")) << r.out;
  const auto& render = report["renderMs"];
  EXPECT_GT(render["p50"].get<double>(), 0.0);
  EXPECT_LE(render["p50"].get<double>(), render["p95"].get<double>());
  EXPECT_LE(render["p95"].get<double>(), render["p99"].get<double>());
  EXPECT_LE(render["mean"].get<double>(), report["frameMs"]["mean"].get<double>());
}

}
}
