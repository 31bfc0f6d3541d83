/*
 * Reads timed interface actions from text and plays them against the running game. ParseUiAction
 * checks one action completely, the constructor sorts the list by time, and Step, called before
 * each frame, works through it with the cursor next_. An action that fails in Try holds the cursor
 * where it is, so Failures can report everything from there to the end as not done.
 */
#include "app/UiScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/input/Keyboard.h"
#include "platform/ui/UiDriver.h"

namespace app {
namespace {

struct NamedKey {
  const char* name;
  ember::Key key;
};
constexpr NamedKey kKeys[] = {
    {"Escape", ember::Key::Escape}, {"Enter", ember::Key::Enter}, {"Space", ember::Key::Space},
    {"Backspace", ember::Key::Backspace}, {"Left", ember::Key::Left}, {"Right", ember::Key::Right},
    {"Up", ember::Key::Up}, {"Down", ember::Key::Down}, {"W", ember::Key::W},
    {"A", ember::Key::A}, {"S", ember::Key::S}, {"D", ember::Key::D},
};

const char* OptionName(UiAction::Kind kind) {
  switch (kind) {
    case UiAction::Kind::Press: return "--press";
    case UiAction::Kind::Type: return "--type";
    case UiAction::Kind::Key: return "--key";
  }
  return "";
}

}

std::string KeyNames() {
  std::string names;
  for (const NamedKey& k : kKeys) names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}

std::optional<UiAction> ParseUiAction(UiAction::Kind kind, const std::string& text, std::string& error) {
  std::string option = OptionName(kind);
  // The last '@' splits, so the text itself may contain one: "a@b@2" gives "a@b" at second 2.
  auto at = text.rfind('@');
  if (at == std::string::npos) {
    error = option + ": expected WHAT@SECONDS, got \"" + text + "\"";
    return std::nullopt;
  }
  UiAction action{kind, text.substr(0, at), 0, option + " " + text};
  std::string seconds = text.substr(at + 1);
  auto [end, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), action.at);
  // The number must use up the whole rest: "2s" parses as 2 but stops before the end and is
  // refused. from_chars also accepts "inf" and "nan", hence the isfinite test.
  if (ec != std::errc() || end != seconds.data() + seconds.size() || !std::isfinite(action.at) || action.at < 0) {
    error = option + ": expected a run time of 0 seconds or more after '@', got \"" + seconds + "\"";
    return std::nullopt;
  }
  // Typing may have empty text: "@3" types nothing and only submits the focused field at second 3.
  if (action.what.empty() && kind != UiAction::Kind::Type) {
    error = option + ": nothing before '@' in \"" + text + "\"";
    return std::nullopt;
  }
  // Try passes over a key name it does not find and still counts the action as done, so an unknown
  // name has to be refused here.
  if (kind == UiAction::Kind::Key &&
      std::none_of(std::begin(kKeys), std::end(kKeys), [&](const NamedKey& k) { return action.what == k.name; })) {
    error = option + ": no key \"" + action.what + "\" (keys: " + KeyNames() + ")";
    return std::nullopt;
  }
  return action;
}

UiScript::UiScript(std::vector<UiAction> actions) : actions_(std::move(actions)) {
  // Stable, so actions given for the same time run in the order they were given.
  std::stable_sort(actions_.begin(), actions_.end(), [](const UiAction& a, const UiAction& b) { return a.at < b.at; });
}

void UiScript::Step(double now) {
  // Keys pressed in one step are released at the start of the next, which holds each down for the
  // one frame between. Releasing comes before the new presses, or a key due again now would be let
  // go at once.
  for (int key : heldKeys_) ember::Keyboard::Release(static_cast<ember::Key>(key));
  heldKeys_.clear();
  // A small tolerance: a time given in whole frames must not slip to the next frame through
  // the float sum of frame times.
  while (next_ < actions_.size() && actions_[next_].at <= now + 1e-6) {
    const UiAction& action = actions_[next_];
    // A button or field that is not there yet (a panel still loading, a reply still awaited) is
    // tried again in the next frames, as a person waits for it; the later actions wait too.
    if (!Try(action)) return;
    // The stored reason belongs to the action just done; left in place, Failures would blame it on
    // the next one.
    lastFailure_.clear();
    ++next_;
  }
}

bool UiScript::Try(const UiAction& action) {
  switch (action.kind) {
    case UiAction::Kind::Press:
      if (ember::UiDriver::ClickPath(action.what)) return true;
      lastFailure_ = action.option + ": " + ember::UiDriver::lastFailure();
      return false;
    case UiAction::Kind::Type:
      if ((action.what.empty() || ember::UiDriver::Type(action.what)) && ember::UiDriver::Submit()) return true;
      lastFailure_ = action.option + ": no input field has the focus";
      return false;
    case UiAction::Kind::Key:
      for (const NamedKey& k : kKeys)
        if (action.what == k.name) {
          ember::Keyboard::Press(k.key);
          heldKeys_.push_back(static_cast<int>(k.key));
        }
      return true;
  }
  return true;
}

std::vector<std::string> UiScript::Failures() const {
  std::vector<std::string> failures;
  // With three actions and next_ at 1, two are reported. The one at the cursor has a reason of its
  // own only if it was tried and failed; if its time never came, lastFailure_ is empty.
  for (std::size_t i = next_; i < actions_.size(); ++i)
    failures.push_back(i == next_ && !lastFailure_.empty() ? lastFailure_ : actions_[i].option + ": the run ended first");
  return failures;
}

}
