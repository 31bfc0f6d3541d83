/*
 * Stores typed JSON records in SQLite files, with one SaveFile per name kept in a process-wide
 * registry. Reads go through Impl::Fetch, which opens the database, runs the select and turns the
 * outcome into a LoadStatus; Load then checks the record's type and JSON. Save validates first and
 * upserts after. Each instance's mutex is held while its file is opened, read, written or
 * replaced. The registry mutex guards the map and is taken first where both are needed.
 */
#include <fmt/format.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/Storage.h"

namespace ember {
namespace {

// The column list mirrors the CREATE statement, so change both together: key has no NOT NULL
// there, hence false, and is the primary key, hence 1.
const storage::FileKind kSaveFileKind{
    "records",
    {{"key", "TEXT", false, 1}, {"type", "TEXT", true, 0}, {"json", "TEXT", true, 0}},
    "CREATE TABLE IF NOT EXISTS records(key TEXT PRIMARY KEY, type TEXT NOT NULL, json TEXT NOT NULL)",
    "save file",
    "存档文件已损坏，已另存为 {}，并创建了新的存档",
};

constexpr std::string_view kTypeMismatchNotice = "存档中的记录类型不符，原存档已另存为 {}，并创建了新的存档";

// The name becomes a file name inside the data directory and must not lead out of it.
bool IsPlainName(const std::string& name) {
  // Dots are refused only as the whole name, so "a..b" passes. An embedded NUL is refused because
  // C file functions would end the name there.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// accept checks syntax without throwing. A bare value such as 5 passes; empty text does not.
bool IsJson(std::string_view text) {
  return nlohmann::json::accept(text.begin(), text.end());
}

struct Registry {
  std::mutex mutex;
  // Entries are added but never erased, which keeps the references returned by Named valid.
  std::map<std::string, std::unique_ptr<SaveFile>, std::less<>> files;
};

Registry& Files() {
  static Registry registry;
  return registry;
}

struct Fetched {
  LoadStatus status = LoadStatus::Missing;
  std::string type;
  std::string json;
  std::string error;
};

}

struct SaveFile::Impl {
  explicit Impl(const std::string& name) : validName(IsPlainName(name)), database(name, kSaveFileKind) {}

  // A bad name gives a handle with only its error set, so callers treat it like a file that cannot
  // be opened: Fetch answers Unavailable and Save returns false.
  storage::Database::Handle Open(const std::string& name) {
    if (validName) return database.Open();
    storage::Database::Handle handle;
    handle.error = fmt::format("'{}' is not a valid save-file name", name);
    Log::Error(fmt::format("Storage: {}", handle.error));
    return handle;
  }

  // The record under `key`, recovering from a damaged file on the way.
  Fetched Fetch(const std::string& name, std::string_view key) {
    storage::Database::Handle handle = Open(name);
    // Opening may itself have replaced a damaged file. This is tested first because the fresh file
    // would otherwise answer Missing and hide the loss.
    if (!handle.movedAside.empty()) return {LoadStatus::Damaged, {}, {}, handle.error};
    if (!handle.db) return {LoadStatus::Unavailable, {}, {}, handle.error};

    Fetched fetched;
    int rc;
    {
      // The inner scope destroys the statement before Recover runs: a SQLite connection cannot
      // fully close while a prepared statement is open.
      storage::Statement select(handle.db, "SELECT type, json FROM records WHERE key = ?1");
      select.Bind(1, key);
      rc = select.Step();
      if (rc == SQLITE_ROW) {
        fetched.status = LoadStatus::Ok;
        fetched.type = select.ColumnText(0);
        fetched.json = select.ColumnText(1);
        return fetched;
      }
      // No row: the status keeps its initial value, Missing.
      if (rc == SQLITE_DONE) return fetched;
      fetched.error = fmt::format("record '{}' in {} cannot be read: {}", key, database.FileName(),
                                  storage::Describe(handle.db, rc));
    }
    // Only an error classed as damage gets the file replaced. Others leave it in place, so a
    // passing failure does not cost the player their records.
    if (storage::IsDamage(rc)) {
      std::string movedAside = database.Recover(fetched.error);
      fetched.status = LoadStatus::Damaged;
      if (!movedAside.empty()) fetched.error += fmt::format("; moved aside as {}", movedAside);
    } else {
      fetched.status = LoadStatus::Unavailable;
      Log::Error(fmt::format("Storage: {}", fetched.error));
    }
    return fetched;
  }

  std::mutex mutex;
  bool validName;
  storage::Database database;
};

// Impl is built from name_ because name has already been moved from; this relies on name_ being
// declared before impl_.
SaveFile::SaveFile(std::string name) : name_(std::move(name)), impl_(std::make_unique<Impl>(name_)) {}

// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
SaveFile::~SaveFile() = default;

// Lookup and insertion share one lock, so two threads asking for a new name get the same object.
SaveFile& SaveFile::Named(const std::string& name) {
  Registry& registry = Files();
  std::lock_guard lock(registry.mutex);
  auto it = registry.files.find(name);
  if (it == registry.files.end())
    it = registry.files.emplace(name, std::unique_ptr<SaveFile>(new SaveFile(name))).first;
  return *it->second;
}

void SaveFile::CloseAll() {
  Registry& registry = Files();
  std::lock_guard lock(registry.mutex);
  for (auto& [name, file] : registry.files) {
    // Waits for an operation in progress on this file before closing it.
    std::lock_guard fileLock(file->impl_->mutex);
    file->impl_->database.Close();
  }
}

std::vector<std::string> SaveFile::TakePlayerNotices() {
  return storage::TakeQueuedNotices();
}

LoadStatus SaveFile::HasKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  return impl_->Fetch(name_, key).status;
}

LoadResult SaveFile::TypeOf(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  Fetched fetched = impl_->Fetch(name_, key);
  // Fetch read the JSON too, but it is dropped unchecked, so Ok here does not promise that Load
  // will accept the record.
  return {fetched.status, {}, std::move(fetched.type), std::move(fetched.error)};
}

std::string SaveFile::MoveAside(std::string_view reason) {
  std::lock_guard lock(impl_->mutex);
  return impl_->database.Recover(reason);
}

LoadResult SaveFile::Load(std::string_view key, std::string_view expectedType) {
  std::lock_guard lock(impl_->mutex);
  Fetched fetched = impl_->Fetch(name_, key);
  if (fetched.status != LoadStatus::Ok) return {fetched.status, {}, {}, std::move(fetched.error)};

  const std::string file = impl_->database.FileName();
  // The type is compared before the JSON is parsed, so a record that fails both tests reports
  // TypeMismatch.
  if (fetched.type != expectedType) {
    std::string error =
        fmt::format("record '{}' in {} has type '{}', expected '{}'", key, file, fetched.type, expectedType);
    // This moves the whole file, so records under other keys go with it.
    std::string movedAside = impl_->database.Recover(error, kTypeMismatchNotice);
    if (!movedAside.empty()) error += fmt::format("; moved aside as {}", movedAside);
    return {LoadStatus::TypeMismatch, {}, {}, std::move(error)};
  }
  // SQLite cannot see damage inside a record's text; the reader would fail on it later.
  if (!IsJson(fetched.json)) {
    std::string error = fmt::format("record '{}' in {} is not valid JSON (starts with \"{}\")", key, file,
                                    storage::Excerpt(fetched.json));
    std::string movedAside = impl_->database.Recover(error);
    if (!movedAside.empty()) error += fmt::format("; moved aside as {}", movedAside);
    return {LoadStatus::Damaged, {}, {}, std::move(error)};
  }
  return {LoadStatus::Ok, std::move(fetched.json), std::move(fetched.type), {}};
}

bool SaveFile::Save(std::string_view key, std::string_view type, std::string_view jsonText) {
  // Checked before the lock and before the file is opened, so a rejected record leaves the stored
  // one alone.
  if (type.empty() || !IsJson(jsonText)) {
    Log::Error(fmt::format(
        "Storage: record '{}' not saved to {}: {}", key, impl_->database.FileName(),
        type.empty() ? std::string("its type is empty")
                     : fmt::format("not valid JSON (starts with \"{}\")", storage::Excerpt(jsonText))));
    return false;
  }
  std::lock_guard lock(impl_->mutex);
  // A second attempt only after the file was found damaged and replaced by a fresh one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    storage::Database::Handle handle = impl_->Open(name_);
    if (!handle.db) break;
    int rc;
    std::string reason;
    {
      // A lone statement is its own transaction: type and json change together or not at all, and
      // SQLITE_DONE means it has committed.
      storage::Statement upsert(handle.db,
                                "INSERT INTO records(key, type, json) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, json = excluded.json");
      upsert.Bind(1, key);
      upsert.Bind(2, type);
      upsert.Bind(3, jsonText);
      rc = upsert.Step();
      if (rc == SQLITE_DONE) {
        // On disk now (full sync): tools that watch the game, like the kill test, read this line.
        Log::Debug(fmt::format("Storage: record '{}' saved to {}", key, impl_->database.FileName()));
        return true;
      }
      reason = storage::Describe(handle.db, rc);
    }
    // Damage on attempt 0 leads to Recover and a retry on the fresh file. Damage again on attempt
    // 1 ends here, so one call replaces the file at most once from this loop.
    if (!storage::IsDamage(rc) || attempt > 0) {
      Log::Error(
          fmt::format("Storage: record '{}' not saved to {}: {}", key, impl_->database.FileName(), reason));
      return false;
    }
    // An empty result means the file could not be moved aside, so a retry would meet the same
    // damage.
    if (impl_->database.Recover(reason).empty()) break;
  }
  // Reached only through the breaks above, since attempt 1 either returns or breaks.
  Log::Error(fmt::format("Storage: record '{}' not saved to {}", key, impl_->database.FileName()));
  return false;
}

}
