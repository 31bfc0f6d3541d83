/*
 * Keeps integer settings in one SQLite table. Each public method locks the shared state and, apart
 * from Close, goes through Run, which opens the database, binds and steps the statement, and
 * retries once on a fresh file after damage. Reads pass through Read, which separates an unusable
 * file from an absent key; writes report failure only in the log. Run and Read expect the lock to
 * be held already.
 */
#include <fmt/format.h>

#include <functional>
#include <limits>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/Storage.h"

namespace ember {
namespace {

// The columns must match what SQLite reports for the CREATE statement, or a file made here would
// be judged damaged at its next opening. `key` has notNull false because SQLite does not report a
// TEXT PRIMARY KEY as NOT NULL unless it is declared so.
const storage::FileKind kPrefsKind{
    "prefs",
    {{"key", "TEXT", false, 1}, {"value", "INTEGER", true, 0}},
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    "preferences",
    "设置文件已损坏，已另存为 {}，并恢复了默认设置",
};

// The mutex is not recursive: the public methods take it, so they must not call one another.
struct PrefsState {
  std::mutex mutex;
  storage::Database database{"prefs", kPrefsKind};
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

struct Stored {
  bool usable = false;  // the file could be read
  bool found = false;
  bool isInteger = false;
  sqlite3_int64 value = 0;
};

// Runs `sql` with the values `bind` sets, to its end, recovering once from a damaged file.
// `row` sees each result row. Returns false when the file could not be used.
bool Run(std::string_view what, std::string_view sql, const std::function<void(storage::Statement&)>& bind,
         const std::function<void(const storage::Statement&)>& row = {}) {
  PrefsState& state = State();
  // The second attempt runs on the fresh file, so a value being set when damage is found can still
  // be stored. `bind` is called again for it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    storage::Database::Handle handle = state.database.Open();
    if (!handle.db) break;
    int rc;
    std::string reason;
    {
      // The inner scope finalizes the statement before Recover closes the connection and renames
      // the file.
      storage::Statement statement(handle.db, sql);
      bind(statement);
      while ((rc = statement.Step()) == SQLITE_ROW) {
        if (row) row(statement);
      }
      if (rc == SQLITE_DONE) return true;
      reason = storage::Describe(handle.db, rc);
    }
    if (!storage::IsDamage(rc) || attempt > 0) {
      Log::Error(fmt::format("Storage: {} failed in {}: {}", what, state.database.FileName(), reason));
      return false;
    }
    if (state.database.Recover(reason).empty()) break;
  }
  Log::Error(fmt::format("Storage: {} failed: {} cannot be used", what, state.database.FileName()));
  return false;
}

Stored Read(std::string_view key) {
  Stored stored;
  stored.usable = Run(
      fmt::format("reading preference '{}'", key), "SELECT value FROM prefs WHERE key = ?1",
      [&](storage::Statement& s) { s.Bind(1, key); },
      [&](const storage::Statement& s) {
        stored.found = true;
        stored.isInteger = s.ColumnType(0) == SQLITE_INTEGER;
        stored.value = s.ColumnInt(0);
      });
  return stored;
}

}

// An absent key and an unusable file both give the default. The range test precedes the cast:
// 3000000000 stored by SetInt64 exceeds 2147483647, so the default is returned, not a wrapped
// number.
int Prefs::GetInt(std::string_view key, int defaultValue) {
  std::lock_guard lock(State().mutex);
  Stored stored = Read(key);
  if (!stored.found) return defaultValue;
  // Only an edit from outside the game stores something else; the default is the safe reading.
  if (!stored.isInteger || stored.value < std::numeric_limits<int>::min() ||
      stored.value > std::numeric_limits<int>::max()) {
    Log::Warning(
        fmt::format("Storage: preference '{}' does not hold a 32-bit integer; using {}", key, defaultValue));
    return defaultValue;
  }
  return static_cast<int>(stored.value);
}

void Prefs::SetInt(std::string_view key, int value) {
  std::lock_guard lock(State().mutex);
  Run(fmt::format("setting preference '{}'", key),
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      [&](storage::Statement& s) {
        s.Bind(1, key);
        s.Bind(2, sqlite3_int64{value});
      });
}

std::int64_t Prefs::GetInt64(std::string_view key, std::int64_t defaultValue) {
  std::lock_guard lock(State().mutex);
  Stored stored = Read(key);
  if (!stored.found) return defaultValue;
  if (!stored.isInteger) {
    Log::Warning(
        fmt::format("Storage: preference '{}' does not hold an integer; using {}", key, defaultValue));
    return defaultValue;
  }
  return stored.value;
}

// Shares the table with SetInt, so either one replaces the other's value under the same key.
void Prefs::SetInt64(std::string_view key, std::int64_t value) {
  std::lock_guard lock(State().mutex);
  Run(fmt::format("setting preference '{}'", key),
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      [&](storage::Statement& s) {
        s.Bind(1, key);
        s.Bind(2, sqlite3_int64{value});
      });
}

LoadStatus Prefs::HasKey(std::string_view key) {
  std::lock_guard lock(State().mutex);
  Stored stored = Read(key);
  // Tested first, since an unusable file also leaves `found` false and would pass for a missing
  // key.
  if (!stored.usable) return LoadStatus::Unavailable;
  return stored.found ? LoadStatus::Ok : LoadStatus::Missing;
}

void Prefs::DeleteKey(std::string_view key) {
  std::lock_guard lock(State().mutex);
  Run(fmt::format("deleting preference '{}'", key), "DELETE FROM prefs WHERE key = ?1",
      [&](storage::Statement& s) { s.Bind(1, key); });
}

void Prefs::DeleteAll() {
  std::lock_guard lock(State().mutex);
  Run("deleting all preferences", "DELETE FROM prefs", [](storage::Statement&) {});
}

// The next call reopens the file; SetDataDirectory relies on this to switch directories.
void Prefs::Close() {
  std::lock_guard lock(State().mutex);
  State().database.Close();
}

}
