#pragma once
// Timed actions on the interface from the command line, for tests and checks without a
// pointer: press a button by its object path, type text into the focused field (and submit
// it), or press a key, each at a run time in seconds.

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

  /// Runs the actions that are due at run time `now` (before the frame is stepped), and lets go
  /// of keys pressed in the frame before.
  void Step(double now);
  /// The actions that could not be done (a path with no active object, nothing focused to type
  /// into), each with why, in the order they came due.
  const std::vector<std::string>& failures() const { return failures_; }
  /// Actions that never came due because the run ended first.
  std::vector<std::string> NotReached() const;

 private:
  std::vector<UiAction> actions_;  // by time, stable
  std::size_t next_ = 0;
  std::vector<int> heldKeys_;
  std::vector<std::string> failures_;
};

}
