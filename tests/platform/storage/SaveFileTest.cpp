/*
 * Tests the record store behind SaveFile: JSON texts saved under a key with a type name, one
 * database file per store name. A load that meets an unreadable file or an unexpected type moves
 * the whole file aside, starts a fresh one and leaves a notice for the player, while a file that
 * is merely locked stays where it is. RawDb stands in for another program, both to prepare broken
 * files and to hold locks. CloseAll drops the open connections, and the SaveFile references stay
 * usable afterwards.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>

#include "StorageFixture.h"
#include "platform/core/Log.h"

namespace ember::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

using SaveFileTest = StorageTest;

TEST_F(SaveFileTest, StoresRecordsAcrossReopen) {
  SaveFile& file = SaveFile::Named();
  // The default name is "SaveFile", and the same name gives the same object.
  EXPECT_EQ(&file, &SaveFile::Named("SaveFile"));
  EXPECT_EQ(file.HasKey("player"), LoadStatus::Missing);
  EXPECT_EQ(file.Load("player", "myPlayerModel").status, LoadStatus::Missing);

  const std::string profile = R"({"金币":300,"英雄":["斧头"]})";
  ASSERT_TRUE(file.Save("player", "myPlayerModel", R"({"金币":0})"));
  // A second save under the same key replaces the first, so one row is expected.
  ASSERT_TRUE(file.Save("player", "myPlayerModel", profile));
  ASSERT_TRUE(file.Save("task", "TaskList", "[]"));

  // Committed when Save returns: another program already sees the rows, in the agreed table.
  RawDb other(dir_ / "SaveFile.db");
  EXPECT_THAT(other.Rows("SELECT key, type, json FROM records ORDER BY key"),
              ElementsAre("player|myPlayerModel|" + profile, "task|TaskList|[]"));

  SaveFile::CloseAll();
  EXPECT_EQ(file.HasKey("player"), LoadStatus::Ok);
  // Keys are case-sensitive.
  EXPECT_EQ(file.HasKey("Player"), LoadStatus::Missing);
  EXPECT_EQ(file.TypeOf("task").type, "TaskList");
  EXPECT_EQ(file.TypeOf("nothing").status, LoadStatus::Missing);
  LoadResult loaded = file.Load("player", "myPlayerModel");
  EXPECT_EQ(loaded.status, LoadStatus::Ok) << loaded.error;
  EXPECT_EQ(loaded.json, profile);

  // Each name has its own file, and merely asking for a key already creates it.
  EXPECT_EQ(SaveFile::Named("Other").HasKey("player"), LoadStatus::Missing);
  EXPECT_TRUE(fs::exists(dir_ / "Other.db"));
  EXPECT_THAT(SaveFile::TakePlayerNotices(), IsEmpty());
}

TEST_F(SaveFileTest, RefusesRecordsWithoutTypeOrValidJson) {
  SaveFile& file = SaveFile::Named();
  ASSERT_TRUE(file.Save("player", "Profile", R"({"gold":1})"));
  struct Case {
    const char* type;
    // No type, cut-off JSON, empty text, and a bare word that is not JSON. Each must leave the
    // earlier record as it was.
    const char* json;
  } cases[] = {{"", "{}"}, {"Profile", R"({"gold":)"}, {"Profile", ""}, {"Profile", "gold"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.json);
    LogCapture log;
    EXPECT_FALSE(file.Save("player", c.type, c.json));
    EXPECT_TRUE(log.Contains("'player' not saved", LogLevel::Error));
  }
  EXPECT_EQ(file.Load("player", "Profile").json, R"({"gold":1})");
}

TEST_F(SaveFileTest, TypeMismatchMovesFileAsideAndStartsFresh) {
  SaveFile& file = SaveFile::Named();
  ASSERT_TRUE(file.Save("player", "myPlayerModel", R"({"gold":300})"));
  ASSERT_TRUE(file.Save("task", "TaskList", "[]"));

  LogCapture log;
  // The record was saved as 'myPlayerModel', so asking for 'PlayerModel' is a mismatch. It affects
  // the whole file: the sound 'task' record moves to the copy with it.
  LoadResult loaded = file.Load("player", "PlayerModel");
  EXPECT_EQ(loaded.status, LoadStatus::TypeMismatch);
  EXPECT_THAT(loaded.error, HasSubstr("record 'player'"));
  EXPECT_THAT(loaded.error, HasSubstr("has type 'myPlayerModel', expected 'PlayerModel'"));
  EXPECT_TRUE(loaded.json.empty());

  std::vector<fs::path> copies = DamagedCopies("SaveFile");
  ASSERT_THAT(copies, SizeIs(1));
  const std::string copyName = copies[0].filename().string();
  EXPECT_THAT(copyName, MatchesRegex("SaveFile\\.damaged-[0-9]{8}T[0-9]{6}Z"));
  EXPECT_THAT(loaded.error, HasSubstr(copyName));
  EXPECT_TRUE(log.Contains(copyName, LogLevel::Error));
  std::vector<std::string> notices = SaveFile::TakePlayerNotices();
  ASSERT_THAT(notices, SizeIs(1));
  EXPECT_THAT(notices[0], HasSubstr("已另存为 " + copyName));

  // What the player had is whole in the copy; the fresh file takes a new record.
  SaveFile::CloseAll();
  EXPECT_THAT(RawDb(copies[0]).Rows("SELECT key, type, json FROM records ORDER BY key"),
              ElementsAre(R"(player|myPlayerModel|{"gold":300})", "task|TaskList|[]"));
  EXPECT_EQ(file.HasKey("player"), LoadStatus::Missing);
  ASSERT_TRUE(file.Save("player", "PlayerModel", R"({"等级":1})"));
  EXPECT_EQ(file.Load("player", "PlayerModel").json, R"({"等级":1})");
  // Still one copy: after the fresh start, saving and loading under the new type moves nothing
  // aside again.
  EXPECT_THAT(DamagedCopies("SaveFile"), SizeIs(1));
}

// Each fixture writes an unreadable SaveFile.db the way it can happen on a device: a file that
// was never a database, one with a torn page, one written by another program, a hand edit.
TEST_F(SaveFileTest, UnreadableFileIsMovedAsideIntactAndReplaced) {
  const fs::path path = dir_ / "SaveFile.db";
  // Builds the file through a connection local to this lambda, so it is gone before the file is
  // torn or read. The page size is set before the WAL mode, because SQLite cannot change it
  // afterwards, and the torn page case counts on 4096.
  auto database = [&](const std::vector<std::string>& statements) {
    RawDb db(path);
    db.Exec("PRAGMA page_size = 4096");
    db.Exec("PRAGMA journal_mode = WAL");
    for (const std::string& sql : statements) db.Exec(sql);
  };
  const std::string records =
      "CREATE TABLE records(key TEXT PRIMARY KEY, type TEXT NOT NULL, json TEXT NOT NULL)";
  struct Case {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"text file", [&] { WriteBytes(path, "player = {gold: 5}\n这不是数据库\n"); }},
      {"torn page",
       [&] {
         database({records, R"(INSERT INTO records VALUES('player', 'Profile', '{"gold":5}'))"});
         std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(4096);  // page 2, the root of `records`
         out << std::string(4096, '\xA5');
       }},
      {"other tables", [&] { database({"CREATE TABLE scores(name TEXT, points INTEGER)"}); }},
      {"other columns", [&] { database({"CREATE TABLE records(key TEXT PRIMARY KEY, value TEXT)"}); }},
      {"record not JSON",
       [&] {
         // The database itself is sound here; only the record's text is cut off, so the damage
         // shows when the text is checked as JSON.
         database({records, R"(INSERT INTO records VALUES('player', 'Profile', '{"gold":'))"});
       }},
  };
  SaveFile& file = SaveFile::Named();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The connections must be closed before the files are deleted, or the store could go on using
    // the previous case's database. Clearing the directory also keeps the count of copies at one
    // per case.
    SaveFile::CloseAll();
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    c.write();
    // Taken before Load touches the file, to prove that the copy is the player's file byte for
    // byte.
    const std::string bytes = ReadBytes(path);

    LogCapture log;
    LoadResult loaded = file.Load("player", "Profile");
    EXPECT_EQ(loaded.status, LoadStatus::Damaged);
    EXPECT_THAT(loaded.error, HasSubstr("SaveFile.db"));

    std::vector<fs::path> copies = DamagedCopies("SaveFile");
    ASSERT_THAT(copies, SizeIs(1));
    EXPECT_EQ(ReadBytes(copies[0]), bytes);
    const std::string copyName = copies[0].filename().string();
    EXPECT_TRUE(log.Contains(copyName, LogLevel::Error));
    // Taking the notices also empties the queue, so each case sees just its own.
    EXPECT_THAT(SaveFile::TakePlayerNotices(),
                ElementsAre("存档文件已损坏，已另存为 " + copyName + "，并创建了新的存档"));

    EXPECT_TRUE(file.Save("player", "Profile", R"({"gold":0})"));
    EXPECT_EQ(file.Load("player", "Profile").json, R"({"gold":0})");
  }
}

// Copy names carry a time in whole seconds, and both loads can fall within the same second, so the
// second copy needs a name that is not yet taken.
TEST_F(SaveFileTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  SaveFile& file = SaveFile::Named();
  for (const char* bytes : {"first broken file", "second broken file"}) {
    SaveFile::CloseAll();
    WriteBytes(dir_ / "SaveFile.db", bytes);
    EXPECT_EQ(file.Load("player", "Profile").status, LoadStatus::Damaged);
  }
  std::vector<std::string> kept;
  for (const fs::path& copy : DamagedCopies("SaveFile")) kept.push_back(ReadBytes(copy));
  // Sorted by content, as the order of the copies' names need not follow the order of the damage.
  std::sort(kept.begin(), kept.end());
  EXPECT_THAT(kept, ElementsAre("first broken file", "second broken file"));
}

TEST_F(SaveFileTest, WaitsForAnotherWriterAndNeverMovesALockedFileAside) {
  SaveFile& file = SaveFile::Named();
  ASSERT_TRUE(file.Save("player", "Profile", "1"));
  {
    RawDb other(dir_ / "SaveFile.db");
    other.Exec("BEGIN IMMEDIATE");
    // The lock is given up after 300 ms while Save is already waiting for it, so Save must retry
    // and not fail at the first refusal. The main thread leaves `other` alone until the join,
    // which must come before the block destroys it.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other.Exec("COMMIT");
    });
    EXPECT_TRUE(file.Save("player", "Profile", "2"));
    release.join();
  }
  {
    RawDb other(dir_ / "SaveFile.db");
    // This time nobody commits, so Save waits until it gives up and returns false.
    other.Exec("BEGIN IMMEDIATE");
    LogCapture log;
    EXPECT_FALSE(file.Save("player", "Profile", "3"));
    EXPECT_TRUE(log.Contains("'player' not saved", LogLevel::Error));
    other.Exec("ROLLBACK");
  }
  {
    // A reader locked out past the busy timeout: "busy" is not "no record".
    SaveFile::CloseAll();
    RawDb other(dir_ / "SaveFile.db");
    // BEGIN IMMEDIATE keeps out other writers but not readers, so a blocked read needs the
    // exclusive locking mode.
    other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 1 FROM records;");
    EXPECT_EQ(file.HasKey("player"), LoadStatus::Unavailable);
    EXPECT_EQ(file.TypeOf("player").status, LoadStatus::Unavailable);
    other.Exec("COMMIT");
  }
  EXPECT_THAT(DamagedCopies("SaveFile"), IsEmpty());
  EXPECT_THAT(SaveFile::TakePlayerNotices(), IsEmpty());
  // "2" waited and got in; "3" was refused and left no trace.
  EXPECT_EQ(file.Load("player", "Profile").json, "2");
}

TEST_F(SaveFileTest, NamesCannotLeaveTheDataDirectory) {
  for (const char* name : {"../escape", "a/b", "", "..", "."}) {
    SCOPED_TRACE(name);
    // Named still hands out an object for a bad name; the refusal comes with its use, as a failed
    // Save and an Unavailable load.
    SaveFile& file = SaveFile::Named(name);
    EXPECT_FALSE(file.Save("player", "Profile", "{}"));
    EXPECT_EQ(file.Load("player", "Profile").status, LoadStatus::Unavailable);
  }
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.db"));
  // Not even a file with an altered name may appear inside the data directory.
  EXPECT_THAT(std::vector<fs::directory_entry>(fs::directory_iterator(dir_), {}), IsEmpty());
}

}
}
