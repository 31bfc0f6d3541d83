/*
 * Opens a one-table SQLite file on first use, checks it before handing out the connection, and
 * replaces it when it is damaged. Open returns a live connection or a remembered refusal, and
 * otherwise runs OpenAndCheck, whose verdict decides whether the file is used, left alone or
 * passed to Recover. Recover renames the file and its side files, queues a notice for the player
 * and runs OpenAndCheck again for a fresh file. Statement keeps a prepare or bind error for Step
 * to return, so callers test one result code. The notice queue is shared across databases and has
 * its own lock.
 */
#include "platform/storage/Database.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

namespace ember::storage {
namespace {

// Long enough to outlast another process's save (a few ms), short enough not to freeze the
// game for long when another instance keeps the file locked.
constexpr int kBusyTimeoutMs = 2000;

// SQLite's side files, which belong to the database and move with it.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

struct NoticeQueue {
  std::mutex mutex;
  std::vector<std::string> notices;
};

NoticeQueue& Notices() {
  static NoticeQueue queue;
  return queue;
}

// Folds ASCII letters only, as SQLite does for identifiers. The four-iterator std::equal also
// compares lengths, so a prefix does not match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  return fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(now));
}

bool AnyExists(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  // A lookup that fails counts as existing, so a name is taken as free only when its absence is
  // certain.
  if (std::filesystem::exists(dir / name, ec) || ec) return true;
  for (std::string_view suffix : kSideSuffixes) {
    if (std::filesystem::exists(dir / (name + std::string(suffix)), ec) || ec) return true;
  }
  return false;
}

// Runs a statement without results (DDL, PRAGMA) to completion.
int Exec(sqlite3* db, std::string_view sql) {
  Statement statement(db, sql);
  int rc;
  while ((rc = statement.Step()) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}

Statement::Statement(sqlite3* db, std::string_view sql) {
  // An error stays in error_ and stmt_ stays null, which sqlite3_finalize accepts. The length is
  // passed because a string_view need not end in a null byte.
  error_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
}

void Statement::Bind(int index, std::string_view text) {
  if (error_ != SQLITE_OK) return;
  // A null pointer would bind SQL NULL; an empty view must stay an empty string.
  const char* data = text.data() ? text.data() : "";
  error_ = sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void Statement::Bind(int index, sqlite3_int64 value) {
  if (error_ != SQLITE_OK) return;
  error_ = sqlite3_bind_int64(stmt_, index, value);
}

int Statement::Step() {
  return error_ != SQLITE_OK ? error_ : sqlite3_step(stmt_);
}

std::string_view Statement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  // Asked after the text: sqlite3_column_text may convert the value to UTF-8, and the count must
  // be that of the converted form.
  int bytes = sqlite3_column_bytes(stmt_, column);
  return text ? std::string_view(reinterpret_cast<const char*>(text), bytes) : std::string_view();
}

// The message is the connection's latest one, so call this before anything else runs on `db` and
// before it is closed.
std::string Describe(sqlite3* db, int rc) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return fmt::format("{} (code {})", message, rc);
}

bool IsDamage(int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff gives 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Database::Handle Database::Open() {
  Handle handle;
  if (db_) {
    handle.db = db_;
    return handle;
  }
  if (!refused_.empty()) {
    handle.error = refused_;
    return handle;
  }
  std::string reason;
  switch (OpenAndCheck(reason)) {
    case Check::Ok:
      handle.db = db_;
      break;
    case Check::Unavailable:
      handle.error = fmt::format("{} {} cannot be opened: {}", kind_.logLabel, FileName(), reason);
      Log::Error(fmt::format("Storage: {}", handle.error));
      break;
    case Check::Damaged:
      handle.movedAside = Recover(reason);
      handle.db = db_;
      // After a successful move `error` is filled even when the fresh file opened, so callers must
      // test `db`, not `error`. If the fresh file could not be opened either, `db` is null here.
      handle.error = handle.movedAside.empty()
                         ? refused_
                         : fmt::format("{} {} cannot be read ({}); moved aside as {}", kind_.logLabel,
                                       FileName(), reason, handle.movedAside);
      break;
  }
  return handle;
}

Database::Check Database::OpenAndCheck(std::string& reason) {
  std::filesystem::path dir = DataDirectory();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    reason = fmt::format("data directory {} is missing and cannot be created", dir.string());
    return Check::Unavailable;
  }
  path_ = dir / FileName();

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = Describe(db_, rc);
    CloseKeepingSideFiles();
    return IsDamage(rc) ? Check::Damaged : Check::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // The message is read before the close ends the connection. A Statement may still be alive at
  // the call; sqlite3_close_v2 then defers the real close until that statement is finalized on
  // return.
  auto fail = [&](int code) {
    reason = Describe(db_, code);
    Check check = IsDamage(code) ? Check::Damaged : Check::Unavailable;
    CloseKeepingSideFiles();
    return check;
  };

  // The first read of the file: one that is no database fails here.
  sqlite3_int64 tableCount = 0;
  {
    Statement tables(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    rc = tables.Step();
    if (rc != SQLITE_ROW) return fail(rc);
    tableCount = tables.ColumnInt(0);
  }

  std::vector<std::string> found;
  bool shapeMatches = true;
  {
    Statement info(db_, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
    info.Bind(1, kind_.table);
    while ((rc = info.Step()) == SQLITE_ROW) {
      std::size_t i = found.size();
      found.push_back(fmt::format("{} {}", info.ColumnText(0), info.ColumnText(1)));
      shapeMatches = shapeMatches && i < kind_.columns.size() &&
                     SameIgnoringCase(info.ColumnText(0), kind_.columns[i].name) &&
                     SameIgnoringCase(info.ColumnText(1), kind_.columns[i].type) &&
                     (info.ColumnInt(2) != 0) == kind_.columns[i].notNull &&
                     info.ColumnInt(3) == kind_.columns[i].primaryKeyIndex;
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }
  // Other tables without the expected one mean a different database, whereas no tables at all is a
  // new file, whose table is created at the end.
  if (found.empty() && tableCount > 0) {
    reason = fmt::format("it has no table '{}', only other tables", kind_.table);
    CloseKeepingSideFiles();
    return Check::Damaged;
  }
  // The count catches missing trailing columns, which the loop cannot see: if two are expected and
  // only a correct first one exists, shapeMatches is still true but 1 != 2.
  if (!found.empty() && (!shapeMatches || found.size() != kind_.columns.size())) {
    reason = fmt::format("table '{}' has columns ({})", kind_.table, fmt::join(found, ", "));
    CloseKeepingSideFiles();
    return Check::Damaged;
  }

  // Reads every page: damage shows now, before a save writes into a broken file.
  {
    Statement check(db_, "PRAGMA quick_check(1)");
    rc = check.Step();
    if (rc != SQLITE_ROW) return fail(rc);
    if (check.ColumnText(0) != "ok") {
      std::string problem(check.ColumnText(0));
      std::replace(problem.begin(), problem.end(), '\n', ' ');
      reason = fmt::format("integrity check: {}", problem);
      CloseKeepingSideFiles();
      return Check::Damaged;
    }
  }

  // WAL with full sync makes each commit durable when it returns. Where WAL is refused (no
  // shared memory on the file system), the rollback journal needs EXTRA sync for the same.
  std::string mode;
  {
    Statement journal(db_, "PRAGMA journal_mode = WAL");
    rc = journal.Step();
    if (rc != SQLITE_ROW) return fail(rc);
    mode = std::string(journal.ColumnText(0));
  }
  if (mode == "wal") {
    rc = Exec(db_, "PRAGMA synchronous = FULL");
  } else {
    Log::Warning(fmt::format("Storage: {} runs in journal mode '{}' instead of WAL", FileName(), mode));
    rc = Exec(db_, "PRAGMA synchronous = EXTRA");
  }
  if (rc != SQLITE_OK) return fail(rc);

  // Last, so the table's creation is committed under the journal and sync settings chosen above.
  if (found.empty()) {
    rc = Exec(db_, kind_.createSql);
    if (rc != SQLITE_OK) return fail(rc);
  }
  return Check::Ok;
}

std::string Database::Recover(std::string_view reason, std::string_view notice) {
  CloseKeepingSideFiles();
  if (path_.empty()) path_ = DataDirectory() / FileName();
  std::filesystem::path dir = path_.parent_path();

  std::string stamp = UtcStamp();
  std::string target = fmt::format("{}.damaged-{}", stem_, stamp);
  // Tries the plain name, then -2, -3 and so on, until neither the file nor a side file of that
  // name exists.
  for (int n = 2; AnyExists(dir, target); ++n) target = fmt::format("{}.damaged-{}-{}", stem_, stamp, n);

  // Side files go first: SQLite deletes a WAL it finds beside an empty database, so the WAL
  // must never be left behind where the fresh file will be.
  std::error_code ec;
  for (std::string_view suffix : kSideSuffixes) {
    std::filesystem::path side = path_;
    side += suffix;
    if (std::filesystem::exists(side, ec))
      std::filesystem::rename(side, dir / (target + std::string(suffix)), ec);
    if (ec) break;
  }
  // The main file moves only once its side files have; after an error there it stays at its path.
  if (!ec && std::filesystem::exists(path_, ec)) std::filesystem::rename(path_, dir / target, ec);
  if (ec) {
    refused_ = fmt::format("{} {} cannot be read ({}) and cannot be moved aside ({}); it is left untouched",
                           kind_.logLabel, FileName(), reason, ec.message());
    Log::Error(fmt::format("Storage: {}", refused_));
    return {};
  }

  Log::Error(
      fmt::format("Storage: {} {} cannot be read ({}); moved aside as {}, a new empty file replaces it",
                  kind_.logLabel, FileName(), reason, target));
  QueuePlayerNotice(fmt::format(fmt::runtime(notice.empty() ? kind_.notice : notice), target));

  std::string freshReason;
  // Calls OpenAndCheck rather than Open, so a failure here cannot start another recovery. db_ is
  // then null and refused_ is not set, so the next Open tries again.
  if (OpenAndCheck(freshReason) != Check::Ok) {
    Log::Error(
        fmt::format("Storage: a new {} {} cannot be created: {}", kind_.logLabel, FileName(), freshReason));
  }
  return target;
}

void Database::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  refused_.clear();
}

void Database::CloseKeepingSideFiles() {
  if (!db_) return;
  // A checkpoint would write the WAL into the file being set aside; keep both as they are.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void QueuePlayerNotice(std::string notice) {
  std::lock_guard lock(Notices().mutex);
  Notices().notices.push_back(std::move(notice));
}

std::vector<std::string> TakeQueuedNotices() {
  std::lock_guard lock(Notices().mutex);
  // Empties the queue under the same lock, so each notice is handed out once.
  return std::exchange(Notices().notices, {});
}

std::string Excerpt(std::string_view text) {
  constexpr std::size_t kMaxBytes = 40;
  if (text.size() <= kMaxBytes) return std::string(text);
  // text[40] exists because the text is longer. With three-byte characters throughout, byte 40 is
  // the second byte of the one starting at 39, so the cut falls back to 39, after 13 whole
  // characters. The ellipsis comes on top of the limit.
  std::size_t cut = kMaxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

}
