/*
 * Checks where the storage files go: first the default directory worked out from HOME and
 * XDG_DATA_HOME, then a directory switched while files are in use. ScopedEnv sets the variables
 * for one block and puts them back. SaveFile and Prefs follow the data directory in force, so the
 * same objects show different contents after a switch.
 */
#include <gmock/gmock.h>
#include <stdlib.h>

#include <optional>

#include "StorageFixture.h"

namespace ember::test {
namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied at once, since the text getenv points to may change with the setenv below.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

using DataDirectoryTest = StorageTest;

TEST_F(DataDirectoryTest, DefaultFollowsEnvironmentAndIsCreated) {
  const fs::path home = dir_ / "home";
  const fs::path xdg = dir_ / "xdg";
  struct Case {
    const char* name;
    std::optional<std::string> xdgDataHome;
    fs::path expected;
  } cases[] = {
      {"XDG_DATA_HOME set", xdg.string(), xdg / "ember-arena"},
      {"XDG_DATA_HOME relative", "relative/data", home / ".local/share/ember-arena"},
      {"XDG_DATA_HOME empty", "", home / ".local/share/ember-arena"},
      {"XDG_DATA_HOME unset", std::nullopt, home / ".local/share/ember-arena"},
  };
  ScopedEnv homeEnv("HOME", home.string());
  // Drops the fixture's directory, so the default applies.
  SetDataDirectory({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(DataDirectory(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(DataDirectoryTest, ChangingItReopensFilesInTheNewPlace) {
  SaveFile& file = SaveFile::Named();
  ASSERT_TRUE(file.Save("player", "Profile", "1"));
  Prefs::SetInt("flag", 1);

  SetDataDirectory(dir_ / "second");
  // The same `file` reference must now read the new directory.
  EXPECT_EQ(file.HasKey("player"), LoadStatus::Missing);
  EXPECT_EQ(Prefs::HasKey("flag"), LoadStatus::Missing);
  ASSERT_TRUE(file.Save("player", "Profile", "2"));
  EXPECT_TRUE(fs::exists(dir_ / "second" / "SaveFile.db"));

  SetDataDirectory(dir_);
  EXPECT_EQ(file.Load("player", "Profile").json, "1");
  EXPECT_EQ(Prefs::GetInt("flag"), 1);
}

}
}
