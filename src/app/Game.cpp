#include "app/Game.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "app/RunReport.h"
#include "app/Runtime.h"
#include "app/ScreenTrail.h"
#include "app/StressMode.h"
#include "app/UiScript.h"
#include "app/WeaponChoice.h"
#include "arena/EnemyController.h"
#include "arena/PlayerHealthController.h"
#include "hub/fuliManager.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/VariableJoystick.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/storage/Storage.h"
#include "services/RewardAdScript.h"

namespace app {
namespace {

// True once the text has reached its file: a full disk shows only when the buffer is flushed.
bool WriteReport(const std::string& target, const std::string& text) {
  if (target == "-") {
    std::cout << text << std::endl;
    return static_cast<bool>(std::cout);
  }
  std::ofstream out(target, std::ios::binary);
  out << text << '\n';
  out.close();
  return !out.fail();
}

// The scenes the code loads by name: the first screen, and the arena (a restart, the hub's start).
[[maybe_unused]] const bool scenesNeeded =
    ember::Content::AddNeededFile("scenes/Title.json", "the game's start") &&
    ember::Content::AddNeededFile("scenes/Main.json", "the arena's restart and the hub's start button");

// The title is the first screen (the start-up check stops a content folder without it).
std::string ChooseScene(const Options& options) {
  return options.scene.empty() ? "Title" : options.scene;
}

bool HasScenes(const std::filesystem::path& root) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root / "scenes", ec))
    if (entry.path().extension() == ".json") return true;
  return false;
}

// Ctrl-C and SIGTERM end the run at the next frame, so that the report and the save file are
// finished as after a normal end. The handler only records the signal; it is reset on its first
// call, so a second Ctrl-C ends a program that hangs while winding down.
std::atomic<int> interruptSignal{0};

extern "C" void RecordInterrupt(int signal) {
  interruptSignal.store(signal);
}

void CatchInterrupts() {
  interruptSignal.store(0);
  struct sigaction action {};
  action.sa_handler = RecordInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void RestoreInterrupts() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

int Play(const Options& options);

// --progress: a line on standard error every so many seconds of wall time, for long runs watched
// from outside (scripts/soak): frames so far, the mean wall time of a frame since the last line,
// the live enemies and the resident memory.
class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  ProgressLine(double every, Clock::time_point start) : every_(every), last_(start) {}

  void Frame(Clock::time_point frameStart, long long frames) {
    if (every_ <= 0) return;
    auto now = Clock::now();
    busy_ += std::chrono::duration<double>(now - frameStart).count();
    ++count_;
    if (std::chrono::duration<double>(now - last_).count() < every_) return;
    std::fprintf(stderr, "progress: frames %lld, frame %.3f ms, enemies %d, resident %ld kB\n", frames,
                 busy_ * 1000.0 / static_cast<double>(count_), EnemyController::activeCount(), ResidentKilobytes());
    std::fflush(stderr);
    last_ = now;
    busy_ = 0;
    count_ = 0;
  }

 private:
  static long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
  }
  double every_;
  Clock::time_point last_;
  double busy_ = 0;
  long long count_ = 0;
};

}

int RunGame(const Options& options) {
  if (options.dumpDefaults) {
    // With the files the code loads by path: no content refers to them, yet the game reads them.
    ember::Json dump = ember::FieldDefaults();
    dump["needed"] = ember::Json::array();
    for (const ember::Content::NeededFile& needed : ember::Content::NeededFiles())
      dump["needed"].push_back(needed.file);
    std::cout << dump.dump(1) << std::endl;  // flushed, so a full disk shows
    return std::cout.good() ? 0 : 1;
  }
  if (options.verbose) ember::Log::SetLevel(ember::LogLevel::Debug);
  if (!options.dataDir.empty()) ember::SetDataDirectory(options.dataDir);
  CatchInterrupts();
  int status = Play(options);
  // Storage files are closed before the program ends, whichever way the run ended.
  ember::SaveFile::CloseAll();
  ember::Prefs::Close();
  RestoreInterrupts();
  return status;
}

namespace {

int Play(const Options& options) {
  RuntimeOptions runtimeOptions;
  if (!options.contentDir.empty()) runtimeOptions.content = options.contentDir;
  runtimeOptions.fixedDeltaTime =
      static_cast<float>(options.dt.value_or(options.headless ? 1.0 / 60.0 : 0.0));
  runtimeOptions.seed = options.seed.value_or(1);

  try {
    Runtime runtime(runtimeOptions);
    if (!options.settingsFile.empty()) runtime.content().MergeSettings(options.settingsFile);
    RewardAdScript::ReadSettings(runtime.content().settings());  // a malformed advert id stops here
    std::string scene = ChooseScene(options);
    if (!runtime.content().Exists(scene)) {
      // A folder without scenes is missing its content; a scene the user named is a bad option.
      if (options.scene.empty() || !HasScenes(runtime.content().root()))
        throw ember::ContentError(
            runtime.content().root().string(), "",
            "no scene \"" + scene + "\" (scenes/" + scene + ".json): not a complete content folder");
      std::cerr << "ember-arena: --scene: no scene named \"" << scene << "\" in "
                << runtime.content().root().string() << "\n";
      return 2;
    }
    // Every scene and resource is read now: bad content stops the program before play starts.
    runtime.content().CheckAll(ember::Content::NeededFiles());
    fuliManager::CheckSettings(
        runtime.content().settings(),
        options.settingsFile.empty() ? "settings.json" : "settings.json with " + options.settingsFile);
    // A window unless headless; headless runs draw offscreen only when a screenshot is asked for.
    ember::SdlBackend sdl;
    bool wantScreen = !options.headless || !options.screenshot.empty();
    if (wantScreen) {
      ember::SdlOptions screen;
      screen.mode = options.headless ? ember::SdlMode::Offscreen : ember::SdlMode::Window;
      screen.vsync = options.vsync;
      if (!sdl.Open(screen)) {
        std::cerr << "ember-arena: cannot open " << (options.headless ? "an offscreen surface" : "a window")
                  << ": " << sdl.error() << "\n";
        if (!options.headless) std::cerr << "ember-arena: without a display, run with --headless\n";
        return 1;
      }
      sdl.UseInputSystem(runtime.input());
      runtime.engine().AddSystem(&sdl);
    }
    if (!options.headless) ember::SdlAudio::Open();

    PlayerHealthController::immortal = options.immortal;
    runtime.StartScene(scene);
    if (!options.weapons.empty()) {
      std::string error;
      if (!CarryOnly(options.weapons, options.weaponLevel, error)) {
        std::cerr << "ember-arena: " << error << "\n";
        return 2;
      }
    }
    if (options.stress && !EnterStressMode(*options.stress)) {
      std::cerr << "ember-arena: --stress needs the arena scene (Main)\n";
      return 2;
    }

    FrameStats stats, renderStats;
    auto wallStart = std::chrono::steady_clock::now();
    long long frames = 0;
    int peakEnemies = 0;
    auto done = [&] {
      if (ember::Application::quitRequested() || interruptSignal.load() != 0) return true;
      if (options.frames) return frames >= *options.frames;
      // Compare in frames where the frame time is fixed, so float sums do not cost a frame.
      if (options.seconds && runtimeOptions.fixedDeltaTime > 0)
        return frames >= std::llround(*options.seconds / runtimeOptions.fixedDeltaTime);
      if (options.seconds) return ember::Time::unscaledTime >= *options.seconds;
      return false;
    };
    RunSeries series;
    ScreenTrail trail;
    const bool reporting = !options.report.empty();
    Autoplay bot;
    bot.resumesPauses = options.uiActions.empty();
    UiScript script(options.uiActions);
    if (options.joystick) ember::VariableJoystick::HoldAll(*options.joystick);
    ProgressLine progress(options.progress.value_or(0.0), wallStart);
    while (!done()) {
      if (options.autoplay) bot.Step();
      if (options.stress) StressStep();
      script.Step(ember::Time::unscaledTime);
      auto frameStart = std::chrono::steady_clock::now();
      runtime.engine().Tick();
      stats.Add(runtime.engine().lastFrameSeconds());
      if (std::optional<double> render = sdl.TakeRenderSeconds()) renderStats.Add(*render);
      peakEnemies = std::max(peakEnemies, EnemyController::activeCount());
      series.Sample();
      if (reporting) trail.Sample();
      ++frames;
      progress.Frame(frameStart, frames);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    const int caught = interruptSignal.load();
    int status = caught != 0 ? 128 + caught : 0;
    if (caught != 0)
      std::cerr << "ember-arena: interrupted by " << (caught == SIGINT ? "SIGINT" : "SIGTERM") << " after "
                << frames << " frames\n";
    // A scripted action that could not be done, or never came due, is a mistake in the command.
    std::vector<std::string> scriptFailures = script.Failures();
    for (const std::string& failure : scriptFailures) std::cerr << "ember-arena: " << failure << "\n";
    if (!scriptFailures.empty() && status == 0) status = 2;
    if (!options.screenshot.empty() && !sdl.Screenshot(options.screenshot)) {
      std::cerr << "ember-arena: cannot write the screenshot " << options.screenshot << ": " << sdl.error()
                << "\n";
      status = 1;
    }
    if (!options.headless) ember::SdlAudio::Close();
    if (wantScreen) {
      runtime.engine().RemoveSystem(&sdl);
      sdl.Close();
    }

    if (!options.report.empty()) {
      ReportInputs inputs{options.headless ? "headless" : "sdl",
                          runtime.engine().activeScene().name(),
                          frames,
                          ember::Time::unscaledTime,
                          wall,
                          &stats,
                          &renderStats,
                          peakEnemies,
                          &series,
                          &trail};
      if (!WriteReport(options.report, BuildRunReport(inputs))) {
        std::cerr << "ember-arena: cannot write the report to " << options.report << "\n";
        return 1;
      }
    }
    return status;
  } catch (const ember::ContentError& e) {
    std::cerr << "ember-arena: content error: " << e.what() << "\n";
    return 3;
  }
}

}

}
