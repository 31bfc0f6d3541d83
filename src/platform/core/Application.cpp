/*
 * Holds the application's quit flag, focus, requested web addresses and callbacks in one shared
 * state that the static methods read and change. Quitting only raises a flag, which stays up until
 * cleared, while a focus change calls the listeners directly.
 */
#include "platform/core/Application.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"

namespace ember {
namespace {
struct AppState {
  bool quit = false;
  bool focused = true;
  std::vector<std::string> urls;
  std::vector<std::pair<int, std::function<void(bool)>>> focusListeners;
  int nextListener = 1;
  std::function<bool(const std::string&)> opener;
};
AppState& State() {
  static AppState s;
  return s;
}
}

void Application::Quit() {
  State().quit = true;
}
bool Application::quitRequested() {
  return State().quit;
}
void Application::ClearQuit() {
  State().quit = false;
}

void Application::OpenURL(const std::string& url) {
  // Recorded before the opener runs, so the list also holds addresses that failed to open; with no
  // opener set, recording is all that happens.
  State().urls.push_back(url);
  if (State().opener && !State().opener(url)) Log::Warning("could not open the web address " + url);
}

const std::vector<std::string>& Application::openedUrls() {
  return State().urls;
}

bool Application::isFocused() {
  return State().focused;
}

void Application::SetFocused(bool focused) {
  if (State().focused == focused) return;
  // Stored before the listeners run, so isFocused() called from one already gives the new value.
  State().focused = focused;
  auto listeners = State().focusListeners;  // a listener may remove itself
  for (auto& [id, listener] : listeners) listener(focused);
}

int Application::AddFocusListener(std::function<void(bool)> listener) {
  // Ids count up from 1 and are not reused after a removal, so removing with an old id leaves
  // later listeners alone.
  int id = State().nextListener++;
  State().focusListeners.emplace_back(id, std::move(listener));
  return id;
}

void Application::RemoveFocusListener(int id) {
  std::erase_if(State().focusListeners, [id](auto& entry) { return entry.first == id; });
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
  State().opener = std::move(opener);
}

}
