#pragma once
// The levelled diagnostic log. Game code writes through these calls; the sinks (console,
// capture for tests) are the engine's business. Messages are UTF-8.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
/// Writes one line at the given level. Thread-safe.
void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view m) {
  Write(LogLevel::Debug, m);
}
inline void Info(std::string_view m) {
  Write(LogLevel::Info, m);
}
inline void Warning(std::string_view m) {
  Write(LogLevel::Warning, m);
}
inline void Error(std::string_view m) {
  Write(LogLevel::Error, m);
}

/// Lines below this level go nowhere (default Info). `quiet` silences the console sink.
void SetLevel(LogLevel level);
void SetConsoleQuiet(bool quiet);

/// Every line written at error level since the start of the process (the run report's `errors`).
std::vector<std::string> ErrorLines();
void ClearErrorLines();
}

/// Records every line written while it lives; tests read what the game logged.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  /// True when some line at `level` or above contains `fragment`.
  bool Contains(std::string_view fragment, LogLevel level = LogLevel::Debug) const;
  void Clear();

 private:
  friend void Log::Write(LogLevel, std::string_view);
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}
