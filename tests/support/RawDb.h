#pragma once
// A plain SQLite connection to a storage file, outside the game's own storage code: for tests
// that look into a save file, damage it, or play another program holding it. A failure to
// open, run or store fails the running test (and returns false or nothing).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace ember::test {

class RawDb {
 public:
  /// Opens `path` (creating it unless `readOnly`) with a busy timeout of 5 s.
  explicit RawDb(const std::filesystem::path& path, bool readOnly = false);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  bool ok() const { return db_ != nullptr; }
  /// SQLite's message for the last failure.
  std::string error() const;

  /// Runs `sql` (one or more statements); false with `error()` on failure.
  bool Exec(const std::string& sql);
  /// Every row of `sql`, columns joined with '|' (NULL for a null); empty on failure.
  std::vector<std::string> Rows(const std::string& sql);
  /// The first column of the first row of `sql`, or nothing.
  std::optional<std::string> Value(const std::string& sql);

  /// The record under `key` of a save file: its type and JSON text, or nothing.
  std::optional<std::pair<std::string, std::string>> Record(const std::string& key);
  /// Stores a record as the game's save file does (replacing any under `key`).
  bool PutRecord(const std::string& key, const std::string& type, const std::string& json);

 private:
  sqlite3* db_ = nullptr;
  std::string openError_;
};

}
