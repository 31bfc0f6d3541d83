/*
 * Wraps one SQLite connection for tests: the constructor opens it, the query and store methods run
 * SQL on it, and the destructor closes it. A null db_ means the open failed, and each method
 * checks for that before it touches the handle. Statements are prepared, stepped and finalized
 * within a single call, so none is left open when the connection closes.
 */
#include "support/RawDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace ember::test {

RawDb::RawDb(const std::filesystem::path& path, bool readOnly) {
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, so the message is copied out
    // first and the handle still closed. The handle is null only when SQLite could not allocate
    // it.
    openError_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
    ADD_FAILURE() << "cannot open " << path << ": " << openError_;
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Makes a statement wait up to 5 s for another connection's lock before it gives up with a busy
  // error.
  sqlite3_busy_timeout(db_, 5000);
}

RawDb::~RawDb() {
  // Closing a null handle does nothing, so a failed open needs no special case.
  sqlite3_close(db_);
}

std::string RawDb::error() const {
  return db_ ? sqlite3_errmsg(db_) : openError_;
}

bool RawDb::Exec(const std::string& sql) {
  if (db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  ADD_FAILURE() << sql << ": " << error();
  return false;
}

std::vector<std::string> RawDb::Rows(const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3_stmt* stmt = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << error();
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      // A row of 1, null and 'a' becomes "1|NULL|a"; a null and the text 'NULL' look the same
      // here.
      row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(stmt);
  return rows;
}

std::optional<std::string> RawDb::Value(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::string> value;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // A null in the row gives the text "NULL", while a query without rows leaves the optional
    // empty.
    value = text ? reinterpret_cast<const char*>(text) : "NULL";
  }
  sqlite3_finalize(stmt);
  return value;
}

std::optional<std::pair<std::string, std::string>> RawDb::Record(const std::string& key) {
  sqlite3_stmt* stmt = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, "SELECT type, json FROM records WHERE key = ?1", -1, &stmt, nullptr) !=
                  SQLITE_OK)
    return std::nullopt;
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<std::pair<std::string, std::string>> record;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    auto column = [&](int c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      return std::string(text ? reinterpret_cast<const char*>(text) : "");
    };
    // Both texts are copied into strings here, because SQLite's pointers die with the statement.
    record.emplace(column(0), column(1));
  }
  sqlite3_finalize(stmt);
  return record;
}

bool RawDb::PutRecord(const std::string& key, const std::string& type, const std::string& json) {
  sqlite3_stmt* stmt = nullptr;
  // The table must exist before the INSERT can be prepared. Exec also returns false on a null
  // handle, which keeps the prepare from running on one.
  if (!Exec("CREATE TABLE IF NOT EXISTS records(key TEXT PRIMARY KEY, type TEXT NOT NULL, json TEXT NOT NULL)") ||
      sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO records(key, type, json) VALUES(?1, ?2, ?3)", -1, &stmt,
                         nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, type.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 3, json.c_str(), -1, SQLITE_TRANSIENT);
  bool done = sqlite3_step(stmt) == SQLITE_DONE;
  if (!done) ADD_FAILURE() << "storing record " << key << ": " << error();
  sqlite3_finalize(stmt);
  return done;
}

}
