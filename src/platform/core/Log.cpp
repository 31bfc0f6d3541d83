/*
 * Sends each written line to the registered captures, to a list of errors and, if level and quiet
 * setting allow, to a console logger on standard error. One process-wide state, built on first
 * use, holds all of this. Its mutex guards the capture and error lists, while each capture guards
 * its own lines with a second mutex.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace ember {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  std::vector<std::string> errors;
  std::shared_ptr<spdlog::logger> console;
  std::atomic<int> level{static_cast<int>(LogLevel::Info)};
  std::atomic<bool> quiet{false};

  LogState() {
    // Diagnostics go to standard error so that `--report -` keeps standard output clean.
    console = spdlog::stderr_color_mt("ember");
    console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    console->set_level(spdlog::level::trace);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  {
    // Lock order is state first, then capture. The capture methods take just one of the two, so
    // they cannot deadlock with a write.
    std::lock_guard lock(state.mutex);
    for (LogCapture* capture : state.captures) {
      std::lock_guard captureLock(capture->mutex_);
      capture->lines_.push_back({level, std::string(message)});
    }
    // Errors are stored before the console filter, so a quiet console still leaves them in
    // ErrorLines.
    if (level == LogLevel::Error) state.errors.emplace_back(message);
  }
  // Filters the console alone: at level Warning, an Info line is not printed but captures still
  // receive it.
  if (static_cast<int>(level) < state.level.load() || state.quiet.load()) return;
  state.console->log(ToSpd(level), "{}", message);
}

void Log::SetLevel(LogLevel level) {
  State().level = static_cast<int>(level);
}
void Log::SetConsoleQuiet(bool quiet) {
  State().quiet = quiet;
}

std::vector<std::string> Log::ErrorLines() {
  std::lock_guard lock(State().mutex);
  return State().errors;
}

void Log::ClearErrorLines() {
  std::lock_guard lock(State().mutex);
  State().errors.clear();
}

LogCapture::LogCapture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

// Unregistering under the state mutex waits for a Write in progress, so no line is delivered to a
// capture that is already gone.
LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  auto& list = State().captures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
    // Levels compare by declaration order, Debug lowest, so asking for Warning also matches Error.
    return line.level >= level && line.text.find(fragment) != std::string::npos;
  });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}
