#pragma once
// Timed actions on the interface from the command line, for tests and checks without a
// pointer: press a button by its object path, type text into the focused field (and submit
// it), or press a key, each at a run time in seconds (or as soon after it as it can be done).

#include <optional>
#include <string>
#include <vector>

namespace app {

struct UiAction {
  enum class Kind { Press, Type, Key };
  Kind kind = Kind::Press;
  /// The object path, the text or the key name.
  std::string what;
  double at = 0;
  /// The option as given, for messages ("--press Canvas/开始@1").
  std::string option;
};

/// "WHAT@SECONDS" (split at the last '@'): the action, or an error message naming the option.
/// Seconds are finite and not negative; a key must be one the game reads (KeyNames).
std::optional<UiAction> ParseUiAction(UiAction::Kind kind, const std::string& text, std::string& error);
/// The key names --key accepts, for messages.
std::string KeyNames();

class UiScript {
 public:
  explicit UiScript(std::vector<UiAction> actions);

  /// Runs the actions that are due at run time `now` (before the frame is stepped), in order, and
  /// lets go of keys pressed in the frame before. An action that cannot be done yet (no active
  /// object at its path, no focused field) is tried again each frame, and the later ones wait.
  void Step(double now);
  /// At the end of the run: the actions not done, each with why (the first with what stopped it,
  /// the others "the run ended first"). Empty when every action was done.
  std::vector<std::string> Failures() const;

 private:
  bool Try(const UiAction& action);

  std::vector<UiAction> actions_;  // by time, stable
  std::size_t next_ = 0;
  std::vector<int> heldKeys_;
  std::string lastFailure_;
};

}
