/*
 * Exercises the key and integer store kept in prefs.db: values written through Prefs are read back
 * after a close, and a second raw connection inspects, locks or alters the file from outside.
 * Prefs opens its file again on the next use after Close, so the tests use Close to force a real
 * read from disk. Missing keys, unfit values and damaged files all end in the caller's default,
 * but HasKey and the log tell them apart.
 */
#include <gmock/gmock.h>

#include <climits>

#include "StorageFixture.h"
#include "platform/core/Log.h"

namespace ember::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

using PrefsTest = StorageTest;

TEST_F(PrefsTest, KeepsValuesAcrossReopen) {
  EXPECT_EQ(Prefs::HasKey("成年人"), LoadStatus::Missing);
  EXPECT_EQ(Prefs::GetInt("成年人"), 0);
  EXPECT_EQ(Prefs::GetInt("成年人", 7), 7);

  struct Case {
    const char* key;
    int value;
  } cases[] = {{"成年人", 1}, {"anhao1", 0}, {"lastLoginTime", INT_MAX}, {"low", INT_MIN}, {"minus", -1}};
  for (const Case& c : cases) Prefs::SetInt(c.key, c.value);
  // Writes the key a second time: the last value wins, so -2 is expected below instead of the
  // table's -1.
  Prefs::SetInt("minus", -2);

  // Durable on return: another program already reads the committed row.
  EXPECT_THAT(RawDb(dir_ / "prefs.db").Rows("SELECT value FROM prefs WHERE key = 'minus'"),
              ElementsAre("-2"));

  Prefs::Close();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Prefs::HasKey(c.key), LoadStatus::Ok);
    // The default 99 is not among the stored values, so a lost value cannot pass for a kept one.
    EXPECT_EQ(Prefs::GetInt(c.key, 99), c.key == std::string("minus") ? -2 : c.value);
  }

  Prefs::DeleteKey("anhao1");
  EXPECT_EQ(Prefs::HasKey("anhao1"), LoadStatus::Missing);
  EXPECT_EQ(Prefs::GetInt("anhao1", 5), 5);
  EXPECT_EQ(Prefs::GetInt("成年人"), 1);

  Prefs::DeleteAll();
  Prefs::Close();
  for (const Case& c : cases) EXPECT_EQ(Prefs::HasKey(c.key), LoadStatus::Missing) << c.key;
}

TEST_F(PrefsTest, ALockedFileIsNeitherFoundNorMissing) {
  Prefs::SetInt("成年人", 1);
  // Closes our own connection, which could otherwise stand in the way of the exclusive lock.
  Prefs::Close();
  RawDb other(dir_ / "prefs.db");
  other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 1 FROM prefs;");
  EXPECT_EQ(Prefs::HasKey("成年人"), LoadStatus::Unavailable);
  other.Exec("COMMIT");
  EXPECT_THAT(DamagedCopies("prefs"), ::testing::IsEmpty());
}

TEST_F(PrefsTest, ValueThatIsNoIntReadsAsDefault) {
  // Makes Prefs create the file and its table, which the raw INSERT needs.
  Prefs::SetInt("seed", 1);
  RawDb other(dir_ / "prefs.db");
  // 4294967296 is 2^32, which cut to 32 bits would read as 0; the default 3 shows that no value
  // was cut, parsed or rounded.
  other.Exec("INSERT INTO prefs VALUES('wide', 4294967296), ('text', 'abc'), ('real', 2.5)");
  for (const char* key : {"wide", "text", "real"}) {
    SCOPED_TRACE(key);
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt(key, 3), 3);
    EXPECT_TRUE(log.Contains(key, LogLevel::Warning));
  }
}

TEST_F(PrefsTest, SixtyFourBitValuesKeepEveryBit) {
  // Unix seconds past 2038 and the extremes: none may be cut to 32 bits on the way.
  const std::int64_t values[] = {4102444800, INT64_MAX, INT64_MIN, -1};
  for (std::int64_t v : values) {
    SCOPED_TRACE(v);
    Prefs::SetInt64("lastLoginTime", v);
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt64("lastLoginTime", 7), v);
  }
  EXPECT_EQ(Prefs::GetInt64("absent", 7), 7);
  Prefs::SetInt("small", -5);
  EXPECT_EQ(Prefs::GetInt64("small"), -5) << "one store for both widths";

  RawDb other(dir_ / "prefs.db");
  other.Exec("INSERT INTO prefs VALUES('text', 'abc'), ('real', 2.5)");
  for (const char* key : {"text", "real"}) {
    SCOPED_TRACE(key);
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt64(key, 3), 3);
    EXPECT_TRUE(log.Contains(key, LogLevel::Warning));
  }
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndDefaultsApply) {
  const std::string bytes = "成年人=1\n";
  WriteBytes(dir_ / "prefs.db", bytes);

  LogCapture log;
  // A plain read is enough to find the damage and move the file aside.
  EXPECT_EQ(Prefs::GetInt("成年人", 0), 0);
  std::vector<fs::path> copies = DamagedCopies("prefs");
  ASSERT_THAT(copies, SizeIs(1));
  EXPECT_EQ(ReadBytes(copies[0]), bytes);
  EXPECT_TRUE(log.Contains(copies[0].filename().string(), LogLevel::Error));
  // The notice about the settings file comes out of SaveFile's queue, too.
  std::vector<std::string> notices = SaveFile::TakePlayerNotices();
  ASSERT_THAT(notices, SizeIs(1));
  EXPECT_THAT(notices[0], HasSubstr("设置文件已损坏，已另存为 " + copies[0].filename().string()));

  Prefs::SetInt("成年人", 1);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("成年人"), 1);
}

}
}
