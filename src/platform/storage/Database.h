#pragma once
// Private to the storage module: RAII over the SQLite C API, and a database file that opens
// lazily, checks itself and, when it cannot be read, moves itself aside and starts fresh.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ember::storage {

/// Owns a prepared statement. Text is bound without copying: the bound views must outlive
/// the last `Step`.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// Bind failures are kept and returned by the next `Step`. Indices start at 1.
  void Bind(int index, std::string_view text);
  void Bind(int index, sqlite3_int64 value);
  /// SQLITE_ROW, SQLITE_DONE or an (extended) error code.
  int Step();

  int ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }
  sqlite3_int64 ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
  /// Valid until the next `Step` or the statement's end.
  std::string_view ColumnText(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int error_ = SQLITE_OK;
};

/// SQLITE_CORRUPT or SQLITE_NOTADB (in any extended form): the file itself is bad. Every
/// other failure (busy, I/O, full disk, permissions) leaves the file alone.
bool IsDamage(int rc);

/// SQLite's message for the last failure on `db` (or for `rc` alone), with the code.
std::string Describe(sqlite3* db, int rc);

/// The expected shape of the one table a file holds, as `pragma_table_info` reports it.
struct Column {
  std::string_view name;
  std::string_view type;
  bool notNull;
  int primaryKeyIndex;  // 0 when not part of the key
};

struct FileKind {
  std::string_view table;
  std::vector<Column> columns;
  std::string_view createSql;  // CREATE TABLE IF NOT EXISTS ... matching `columns`
  std::string_view logLabel;   // "save file", "preferences"
  std::string_view notice;     // for the player; "{}" is replaced by the moved-aside file name
};

/// One database file, `<data-dir>/<stem>.db`. Not thread-safe: the owner serialises calls.
class Database {
 public:
  struct Handle {
    sqlite3* db = nullptr;   // null when the file cannot be used; `error` says why
    std::string movedAside;  // set when opening found the file damaged and replaced it
    std::string error;
  };

  Database(std::string stem, const FileKind& kind) : stem_(std::move(stem)), kind_(kind) {}
  ~Database() { Close(); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Opens the file on first use (checking its schema and integrity; a damaged file is
  /// replaced, as `movedAside` reports), else returns the open connection.
  Handle Open();

  /// For damage found by an operation: closes, moves the file (and its WAL side files) aside
  /// as `<stem>.damaged-<UTC time>`, logs `reason`, queues the player notice (`notice`, else
  /// the kind's) and opens a fresh file. Returns the moved-aside file name, or empty when
  /// the file could not be moved; the database then refuses to open until `Close`, so that
  /// nothing overwrites what the player had.
  std::string Recover(std::string_view reason, std::string_view notice = {});

  /// Closes the connection and forgets a refused move; the next `Open` starts over.
  void Close();

  std::string FileName() const { return stem_ + ".db"; }

 private:
  enum class Check { Ok, Damaged, Unavailable };
  Check OpenAndCheck(std::string& reason);
  void CloseKeepingSideFiles();

  std::string stem_;
  const FileKind& kind_;
  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  std::string refused_;  // why opening is refused (a move aside failed), or empty
};

/// The queue behind `SaveFile::TakePlayerNotices`.
void QueuePlayerNotice(std::string notice);
std::vector<std::string> TakeQueuedNotices();

/// The first bytes of a record's text for a log line (whole UTF-8 characters only).
std::string Excerpt(std::string_view text);

}
