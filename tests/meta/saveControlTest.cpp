// The profile: first launch, later launches, and save files that cannot be read.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "arena/PlayerController.h"
#include "meta/saveControl.h"
#include "platform/content/Serialize.h"
#include "platform/storage/Storage.h"
#include "support/Harness.h"
#include "support/RawDb.h"

namespace ember::test {
namespace {

std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos &&
        e.path().filename().string().find("-wal") == std::string::npos &&
        e.path().filename().string().find("-shm") == std::string::npos)
      out.push_back(e.path());
  return out;
}

class SaveControlTest : public ::testing::Test {
 protected:
  Harness world;
  saveControl& save = saveControl::instance();
};

TEST_F(SaveControlTest, FirstLaunchStoresTheDefaultProfileAndLogsIt) {
  save.InitializeData();
  const myPlayerModel& pm = save.pm;
  EXPECT_EQ(pm.当前选中, 0);
  EXPECT_EQ(pm.金币, 0);
  EXPECT_EQ(pm.当前地图, 0);
  ASSERT_EQ(pm.playerInfos.size(), 5u);
  const char* names[] = {"英雄1", "英雄2", "英雄3", "英雄4", "英雄5"};
  const int health[] = {100, 150, 120, 130, 110}, attack[] = {20, 25, 23, 27, 22};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pm.playerInfos[i].id, i + 1);
    EXPECT_EQ(pm.playerInfos[i].是否锁定, i != 0);
    EXPECT_EQ(pm.playerInfos[i].名字, names[i]);
    EXPECT_EQ(pm.playerInfos[i].血量, health[i]);
    EXPECT_EQ(pm.playerInfos[i].攻击力, attack[i]);
    EXPECT_EQ(pm.playerInfos[i].主攻击技能, i + 1);
  }
  EXPECT_TRUE(world.log().Contains("\"playerInfos\":[{\"id\":1,\"是否锁定\":false,\"名字\":\"英雄1\""));
  LoadResult stored = SaveFile::Named().Load("player", "myPlayerModel");
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(stored.json.rfind(
                "{\"当前选中\":0,\"金币\":0,\"攻击力\":0,\"血量\":0,\"移动速度\":0,\"当前地图\":0,", 0),
            0u)
      << stored.json;
}

TEST_F(SaveControlTest, LaterLaunchesUseTheStoredProfileUnchanged) {
  save.InitializeData();
  save.pm.当前选中 = 2;
  save.pm.金币 = 0;
  save.pm.playerInfos[2].是否锁定 = false;
  save.save();
  save.pm.当前地图 = 1;  // a map choice is not saved by itself

  SaveFile::CloseAll();
  save.InitializeData();
  EXPECT_EQ(save.pm.当前选中, 2);
  EXPECT_FALSE(save.pm.playerInfos[2].是否锁定);
  EXPECT_EQ(save.pm.当前地图, 0) << "the reload drops the unsaved map choice";
}

TEST_F(SaveControlTest, UnreadableProfilesAreMovedAsideAndReplacedByTheDefault) {
  struct Case {
    const char* type;
    const char* json;
  };
  // Another record type under the key, a profile whose fields have the wrong kinds, numbers
  // beyond an int (they used to wrap: 2147483648 health made a dead hero) and negative counts.
  for (const Case& c :
       {Case{"PlayerModel", R"({"金币": 999})"}, Case{"myPlayerModel", R"({"金币": "lots"})"},
        Case{"myPlayerModel", R"({"血量": 2147483648})"}, Case{"myPlayerModel", R"({"金币": 99999999999})"},
        Case{"myPlayerModel", R"({"金币": -5})"}, Case{"myPlayerModel", R"({"移动速度": -1})"}}) {
    SaveFile::CloseAll();
    for (auto& p : MovedAside(world.dataDir().path())) std::filesystem::remove(p);
    ASSERT_TRUE(SaveFile::Named().Save("player", c.type, c.json));
    save.InitializeData();
    EXPECT_EQ(save.pm.金币, 0) << c.json;
    EXPECT_EQ(save.pm.血量, 0) << c.json;
    EXPECT_EQ(save.pm.playerInfos.size(), 5u);
    auto moved = MovedAside(world.dataDir().path());
    ASSERT_EQ(moved.size(), 1u) << c.type;
    // What the player had is still in the moved file.
    auto kept = RawDb(moved[0], true).Record("player");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->second, c.json);
    EXPECT_TRUE(SaveFile::Named().Load("player", "myPlayerModel").ok()) << "a fresh profile is stored";
  }
  EXPECT_TRUE(world.log().Contains("profile could not be", LogLevel::Error));
}

TEST_F(SaveControlTest, AFileLockedAtStartIsNeitherReplacedNorWrittenLater) {
  save.InitializeData();
  save.pm.金币 = 777;
  save.pm.playerInfos[3].是否锁定 = false;
  save.save();
  SaveFile::CloseAll();
  const std::string stored = SaveFile::Named().Load("player", "myPlayerModel").json;
  SaveFile::CloseAll();

  // Another program keeps the file to itself for longer than the busy timeout (2 s) while the
  // arena starts; closing its connection is what lets go of an exclusive-mode lock.
  auto other = std::make_unique<RawDb>(world.dataDir().path() / "SaveFile.db");
  ASSERT_TRUE(other->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 1 FROM records;"));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    other->Exec("COMMIT");
    other.reset();
  });
  world.runtime().StartScene("Main");
  release.join();
  world.Step();

  EXPECT_TRUE(PlayerController::instance) << "the run starts";
  EXPECT_EQ(save.pm.金币, 0) << "with the default profile in memory";
  EXPECT_TRUE(world.log().Contains("save file could not be read", LogLevel::Error));
  save.save();  // the lock is gone now, but a default profile must not replace the player's
  SaveFile::CloseAll();
  EXPECT_EQ(SaveFile::Named().Load("player", "myPlayerModel").json, stored);
  EXPECT_TRUE(MovedAside(world.dataDir().path()).empty());
}

}
}
