#pragma once
// Durable storage on the player's device: the data directory, the save-file library (named
// files of typed JSON records) and integer preferences. Both kinds of file are SQLite
// databases written in WAL mode with full sync, so a call that reports success has reached
// the disk and survives a crash or power loss. A file that cannot be read is never
// overwritten or deleted: it is moved aside as `<name>.damaged-<UTC time>`, the log gets an
// error line, the player gets a notice (`SaveFile::TakePlayerNotices`) and a fresh empty file
// takes its place so the game goes on.
//
// Calls are thread-safe but block on disk I/O (a save is one fsync'd transaction, a few ms);
// another process holding the file waits up to the busy timeout (2 s) before a call fails.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

/// Sets where save files and preferences live. A relative path is made absolute now; an empty
/// path restores the default. Closes every open storage file, so the next call opens it in the
/// new place. Call at start-up or between uses, not while another thread is saving.
void SetDataDirectory(std::filesystem::path directory);

/// The data directory: the one set, else `$XDG_DATA_HOME/ember-arena` (when that is an
/// absolute path), else `~/.local/share/ember-arena`. Created with its parents if missing.
std::filesystem::path DataDirectory();

enum class LoadStatus {
  Ok,            ///< `json` holds the record.
  Missing,       ///< No record under the key; the file is fine.
  TypeMismatch,  ///< The record has another type; the file was moved aside, a fresh one is in place.
  Damaged,       ///< The file could not be read; it was moved aside, a fresh one is in place.
  Unavailable,   ///< The file could not be used now (locked past the busy timeout, I/O error,
                 ///< permissions); nothing was moved. Do not save a fresh record over it.
};

struct LoadResult {
  LoadStatus status = LoadStatus::Missing;
  std::string json;   ///< The record's JSON text when `status` is Ok, else empty.
  std::string type;   ///< The stored type name when `status` is Ok (`Load` and `TypeOf`).
  std::string error;  ///< For the log or a test: what went wrong, naming file, key and types.

  bool ok() const { return status == LoadStatus::Ok; }
};

/// A named save file, `<data-dir>/<name>.db`, holding JSON records under string keys; each
/// record names its type so that reading it as another type is an error, not garbage.
class SaveFile {
 public:
  /// The file called `name` (a plain file name without extension; the game uses the default).
  /// The reference lives for the whole process; the database opens on the first operation.
  /// An invalid name (empty, with a path separator, or "." / "..") gives a file whose
  /// operations fail with an error in the log.
  static SaveFile& Named(const std::string& name = "SaveFile");

  /// Closes every open save file; the next operation reopens it (from the data directory of
  /// that moment). References from `Named` stay valid.
  static void CloseAll();

  /// Messages for the player about files that were moved aside (save files and preferences),
  /// oldest first, in Chinese; the queue is emptied.
  static std::vector<std::string> TakePlayerNotices();

  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;
  ~SaveFile();

  const std::string& Name() const { return name_; }

  /// Ok when a record is stored under `key`, Missing when there is none. A damaged file
  /// (moved aside as described above) or one that cannot be used now is neither: the answer is
  /// Damaged or Unavailable, so that "busy" never reads as "no record yet".
  LoadStatus HasKey(std::string_view key);

  /// The type stored under `key` (in `type`, with status Ok); the status as for `HasKey`.
  /// Lets a caller that accepts several types pick one before `Load`, which treats a mismatch
  /// as damage.
  LoadResult TypeOf(std::string_view key);

  /// The record under `key` when its stored type is `expectedType`. See `LoadStatus`.
  LoadResult Load(std::string_view key, std::string_view expectedType);

  /// Moves the whole file aside as damaged (with the log line and the player's notice) and
  /// puts a fresh empty file in its place. For a record that is valid JSON but cannot be read
  /// as the type it claims. Returns the name it was moved to, or empty when it could not be.
  std::string MoveAside(std::string_view reason);

  /// Stores `jsonText` under `key` with `type`, replacing any record there, in one
  /// transaction that is on disk when the call returns. Returns false (with an error in the
  /// log) when `type` is empty, `jsonText` is not valid JSON, or the file cannot be written;
  /// the previous record then stays as it was.
  bool Save(std::string_view key, std::string_view type, std::string_view jsonText);

 private:
  explicit SaveFile(std::string name);
  struct Impl;
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

/// Integer preferences in `<data-dir>/prefs.db`. Every write is on disk when the call returns.
/// A damaged file is moved aside like a save file; the preferences then start empty.
class Prefs {
 public:
  /// The value under `key`, or `defaultValue` when there is none (or it cannot be read).
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  /// 64-bit values (times in seconds, for one): the same store as GetInt/SetInt, so a value
  /// set with SetInt reads back here too; GetInt gives its default for one that needs 64 bits.
  static std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0);
  static void SetInt64(std::string_view key, std::int64_t value);
  /// Ok or Missing; Unavailable when the file cannot be used now (a damaged file is moved
  /// aside and reads as a fresh one: Missing).
  static LoadStatus HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  /// Closes the preferences file; the next call reopens it.
  static void Close();
};

}
