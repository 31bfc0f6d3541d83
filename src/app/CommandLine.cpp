/*
 * Turns the program's arguments into an Options value, or into an exit code when the run should
 * not start. Every option is first declared on a CLI11 parser, with validators that refuse bad
 * text during the parse. Some options write straight into the caller's Options while parsing,
 * whereas others land in locals. Checks that span several options, or need their own number
 * reading, follow the parse in the same try block, so their errors end in the same handler. The
 * locals behind optional settings are copied over last, once nothing has been refused.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <tuple>

#include "app/Options.h"

namespace app {
namespace {

// Splits at the first comma and reads each side as a float, so "0.5,-1" gives (0.5, -1). A second
// comma stays in the right-hand part, where the number ends early and the length check refuses it.
std::optional<glm::vec2> ParsePair(const std::string& text) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  try {
    std::size_t used1 = 0, used2 = 0;
    std::string a = text.substr(0, comma), b = text.substr(comma + 1);
    // stof throws when a side holds no number or one out of range, which the catch turns into "no
    // value". It also stops quietly at trailing characters, hence the comparison of the used
    // lengths.
    float x = std::stof(a, &used1), y = std::stof(b, &used2);
    if (used1 != a.size() || used2 != b.size()) return std::nullopt;
    // stof accepts "nan" and "inf", and NaN compares false with both bounds, so it needs the
    // separate finite test.
    if (!std::isfinite(x) || !std::isfinite(y) || x < -1 || x > 1 || y < -1 || y > 1) return std::nullopt;
    return glm::vec2(x, y);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Rejects NaN and the infinities, which pass every range check.
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
      double value = 0;
      // The whole text must be consumed: "1e3" passes, while "10s" stops at the "s" and is
      // refused.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return "expected a finite number, got " + text;
      return {};
    },
    "FINITE");

// A scene is a file name of content/scenes/: letters, digits, '_' and '-', at most 64 of them.
const CLI::Validator kSceneName(
    [](std::string& text) -> std::string {
      // The unsigned char parameter matters: isalnum is undefined for negative values, which a
      // plain char can give for non-ASCII bytes. Since '/' and '.' are refused, a name cannot lead
      // to another folder.
      bool plain = !text.empty() && text.size() <= 64 &&
                   std::all_of(text.begin(), text.end(),
                               [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
      return plain ? std::string()
                   : "expected a scene name (letters, digits, _ and -, at most 64), got \"" + text + "\"";
    },
    "NAME");

const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string {
      return text.empty() ? "expected a folder, got an empty name" : "";
    },
    "DIR");

}

// Returns no value when the run should go on, 0 after printing help and 2 after a refused
// argument. After a refusal, `out` may already hold some of the parsed options.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& out) {
  CLI::App cli{"烈焰竞技场 (Ember Arena): a 2D arena action game", "ember-arena"};
  cli.set_help_flag("-h,--help", "Print this help and exit");

  double seconds = 0, dt = 0;
  long long frames = 0;
  // Kept as text so that the seed is read below with an exact check over the full unsigned 64-bit
  // range.
  std::string seedText;
  int stress = 0;
  std::string joystick;

  cli.add_option("--scene", out.scene, "Start in the scene content/scenes/NAME.json (Main: the arena)")
      ->check(kSceneName);
  cli.add_flag("--headless", out.headless, "No window and no audio; run as fast as possible");
  bool noVsync = false;
  cli.add_flag("--no-vsync", noVsync,
               "Present each frame at once, not at the display's refresh (benchmarks)");
  auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after S simulated seconds")
                         ->check(kFinite & CLI::Range(1e-3, 1e7));
  auto* framesOpt =
      cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::Range(1LL, 1'000'000'000LL));
  secondsOpt->excludes(framesOpt);
  auto* dtOpt = cli.add_option("--dt", dt, "Fixed frame time in seconds (headless default 1/60)")
                    ->check(kFinite & CLI::Range(1e-6, 1.0));
  auto* seedOpt = cli.add_option("--seed", seedText, "Seed of every random draw (0 ... 2^64 - 1)");
  cli.add_option("--data-dir", out.dataDir, "Directory of the save file and preferences")->check(kNotEmpty);
  cli.add_option("--settings", out.settingsFile, "User settings file (JSON)")->check(CLI::ExistingFile);
  cli.add_option("--content", out.contentDir, "Content folder")->check(CLI::ExistingDirectory);
  auto* joystickOpt = cli.add_option("--joystick", joystick, "Hold the joystick at X,Y (each -1 ... 1)");
  cli.add_flag("--autoplay", out.autoplay, "A bot plays the run");
  cli.add_flag("--immortal", out.immortal, "The hero takes no damage (for checks of late waves)");
  // For the content tools (scripts/fuzz-content): not in the help.
  cli.add_flag("--dump-defaults", out.dumpDefaults, "Print every content field's default as JSON")->group("");
  cli.add_flag("--verbose", out.verbose, "Also log debug lines (the profile, the hero's set-up)");
  auto* stressOpt =
      cli.add_option("--stress", stress, "Keep N enemies alive (benchmarks)")->check(CLI::PositiveNumber);
  cli.add_option("--weapon", out.weapons, "Carry this weapon (repeatable): exactly these, no others offered");
  auto* levelOpt = cli.add_option("--weapon-level", out.weaponLevel, "Raise the --weapon weapons to level N")
                       ->check(CLI::NonNegativeNumber);
  std::vector<std::string> presses, typed, keys;
  cli.add_option("--press", presses, "Press the button at object PATH at run time S (PATH@S, repeatable)");
  cli.add_option("--type", typed, "Type TEXT into the focused field and submit it at run time S (TEXT@S)");
  cli.add_option("--key", keys, "Press the key NAME at run time S (NAME@S, e.g. Escape@2)");
  cli.add_option("--screenshot", out.screenshot, "Render the last frame to this PNG file");
  cli.add_option("--report", out.report, "Write the run report as JSON to FILE, or - for standard output");
  double progress = 0;
  auto* progressOpt =
      cli.add_option("--progress", progress, "Every S seconds of wall time, print frames, frame time and memory")
          ->check(kFinite & CLI::Range(0.1, 86400.0));

  try {
    cli.parse(argc, argv);
    // An option converts to true when it was given, which tells an explicit value from the default
    // in its local.
    if (*joystickOpt) {
      out.joystick = ParsePair(joystick);
      if (!out.joystick)
        throw CLI::ValidationError("--joystick", "expected X,Y with each in -1 ... 1, got " + joystick);
    }
    if (*seedOpt) {
      unsigned long long seed = 0;
      // For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of
      // wrapping round to a huge seed.
      auto [end, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
      if (ec != std::errc() || end != seedText.data() + seedText.size())
        throw CLI::ValidationError("--seed", "expected a whole number from 0 to 2^64 - 1, got " + seedText);
      out.seed = seed;
    }
    // A fixed frame time turns seconds into frames: a run shorter than one frame would do nothing.
    double frameTime = *dtOpt ? dt : (out.headless ? 1.0 / 60.0 : 0.0);
    // With 1/60 s frames, 0.005 s is 0.3 of a frame, rounds to 0 and is refused, while 0.01 s is
    // 0.6, rounds to 1 and passes. A windowed run without --dt has frameTime 0 and skips the
    // check.
    if (*secondsOpt && frameTime > 0 && std::llround(seconds / frameTime) < 1)
      throw CLI::ValidationError("--seconds",
                                 "shorter than one frame of " + std::to_string(frameTime) + " s");
    // The tuples hold pointers so that the text lists are not copied. Actions are appended by kind
    // (presses, typed texts, keys), not sorted by their times.
    for (auto [kind, texts, name] : {std::tuple{UiAction::Kind::Press, &presses, "--press"},
                                     std::tuple{UiAction::Kind::Type, &typed, "--type"},
                                     std::tuple{UiAction::Kind::Key, &keys, "--key"}})
      for (const std::string& text : *texts) {
        std::string error;
        auto action = ParseUiAction(kind, text, error);
        if (!action) throw CLI::ValidationError(name, error);
        out.uiActions.push_back(*action);
      }
    if (*levelOpt && out.weapons.empty())
      throw CLI::ValidationError("--weapon-level", "needs at least one --weapon");
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError, so this handler must stay first; otherwise --help would
    // be reported as an error with code 2.
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "ember-arena: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  out.vsync = !noVsync;
  // Only options that were given are copied, so the other fields keep what the caller's Options
  // held.
  if (*secondsOpt) out.seconds = seconds;
  if (*framesOpt) out.frames = frames;
  if (*dtOpt) out.dt = dt;
  if (*stressOpt) out.stress = stress;
  if (*progressOpt) out.progress = progress;
  return std::nullopt;
}

}
