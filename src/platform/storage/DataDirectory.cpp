#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/storage/Storage.h"

namespace ember {
namespace {

struct DirectoryState {
  std::mutex mutex;
  std::filesystem::path chosen;  // empty: the default
};

DirectoryState& State() {
  static DirectoryState state;
  return state;
}

std::filesystem::path HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::temp_directory_path();
}

std::filesystem::path DefaultDataDirectory() {
  // Relative values are invalid for this variable and are ignored, as its convention says.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "ember-arena";
  }
  return HomeDirectory() / ".local" / "share" / "ember-arena";
}

}

void SetDataDirectory(std::filesystem::path directory) {
  if (!directory.empty()) directory = std::filesystem::absolute(directory);
  {
    std::lock_guard lock(State().mutex);
    State().chosen = std::move(directory);
  }
  SaveFile::CloseAll();
  Prefs::Close();
}

std::filesystem::path DataDirectory() {
  std::filesystem::path directory;
  {
    std::lock_guard lock(State().mutex);
    directory = State().chosen.empty() ? DefaultDataDirectory() : State().chosen;
  }
  // A failure shows when a file in it is opened, with the reason in the log.
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);
  return directory;
}

}
