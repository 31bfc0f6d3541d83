#pragma once
// The application around the game: quitting, focus, opening a web address, the screen size.
// The backend fills in what the platform offers; headless runs keep the defaults.

#include <functional>
#include <string>
#include <vector>

namespace ember {

class Application {
 public:
  /// Asks the program to end after the current frame.
  static void Quit();
  static bool quitRequested();
  static void ClearQuit();

  /// Opens `url` in the user's browser through the backend (never a shell). Headless runs
  /// record the request instead.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();

  /// Focus changes come from the window; listeners run on the main thread.
  static bool isFocused();
  static void SetFocused(bool focused);
  static int AddFocusListener(std::function<void(bool focused)> listener);
  static void RemoveFocusListener(int id);

  /// Set by the backend: how it opens a web address.
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
};

/// Size of the drawing surface in pixels (540 x 960 by default, the window's when one is open).
struct Screen {
  static inline int width = 540;
  static inline int height = 960;
};

}
