// Kills the game with SIGKILL at random moments while it works on one data directory, and checks
// after every kill that the save file opens, passes SQLite's integrity check and holds a
// complete profile, and that nothing committed went back: no profile lost, reset or moved aside.
//
// Each round starts the game on the same directory with an autoplay run (it buys stats with
// the run's coins). The game commits the profile when it creates it (the first start, or after
// the file was removed), and the attribute record's level when a run ends higher; between
// rounds the test commits a changed profile of its own, as a session in the hub would, and the
// game must load and keep it. The level on disk never falls. EMBER_KILLS sets the number of
// kills (default 100); one line on standard output sums the campaign (scripts/kill-test).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "meta/DateManager.h"
#include "meta/PlayerModel.h"
#include "meta/saveControl.h"
#include "platform/content/Serialize.h"
#include "support/RawDb.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

namespace fs = std::filesystem;

int KillCount() {
  const char* text = std::getenv("EMBER_KILLS");
  int n = text ? std::atoi(text) : 100;
  return n > 0 ? n : 100;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the game on `data` with its standard error in `log`; returns its process id.
pid_t StartGame(const fs::path& data, const fs::path& log, std::uint64_t seed) {
  // Emptied here, not only by the child: a kill that lands before the child has opened it must
  // not leave the last round's words to be read as this round's.
  std::ofstream(log, std::ios::trunc);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dataArg = data.string(), seedArg = std::to_string(seed);
    execl(EMBER_BINARY, EMBER_BINARY, "--headless", "--autoplay", "--verbose", "--scene", "Main", "--seconds", "600",
          "--data-dir", dataArg.c_str(), "--seed", seedArg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

std::vector<std::string> DamagedCopies(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

struct Tally {
  int kills = 0;
  int duringCreation = 0;  // the game had not yet said its first save was on disk
  int afterCommit = 0;     // the profile was on disk before the kill
  int highestLevel = 0;    // of the attribute record, saved at a run's end
};

}

// The rounds; a failed check ends them (gtest's ASSERT returns from here).
void Campaign(int kills, Tally& tally) {
  TempDir dir;
  const fs::path data = dir / "data";
  const fs::path db = data / "SaveFile.db";
  fs::create_directories(data);
  std::mt19937_64 random(std::random_device{}());
  // Under the sanitizers the game needs about half a second to reach its first save, so kills
  // spread over that start and the first moment of the run.
  std::uniform_int_distribution<int> delayMs(0, 700);

  // What is committed: the profile the test stored last, or the default one once the game has
  // stored it. Nothing committed yet at the start.
  std::optional<std::string> committed;
  int level = 0;  // the highest level of the attribute record seen on disk
  int gold = 0;

  for (int round = 0; round < kills; ++round) {
    // A quarter of the rounds start from nothing, so that the game's own first save is killed
    // too; the others carry on with a profile committed in between.
    bool fresh = round == 0 || random() % 4 == 0;
    if (fresh) {
      for (const char* side : {"", "-wal", "-shm"}) fs::remove(db.string() + side);
      committed.reset();
      level = 0;
    } else if (committed) {
      myPlayerModel profile;
      ASSERT_FALSE(FromJson(*committed, profile, "committed"));
      profile.金币 = ++gold;
      profile.攻击力 = round;
      profile.血量 = round % 7;
      RawDb raw(db);
      std::string json = ToJson(profile);
      ASSERT_TRUE(raw.PutRecord(saveControl::kKey, saveControl::kRecordType, json)) << raw.error();
      committed = json;
    }

    const fs::path log = dir / "game.log";
    pid_t pid = StartGame(data, log, random());
    // A fresh start reaches its save early: its kills come sooner, to land around that save. One
    // round in ten runs on for up to 6 s, through the run's end and its save of the level.
    int delay = delayMs(random) / (fresh ? 3 : 1);
    if (!fresh && random() % 10 == 0) delay = std::uniform_int_distribution<int>(700, 6000)(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ++tally.kills;
    std::string said = ReadAll(log);
    SCOPED_TRACE("round " + std::to_string(round) + ", the game said:\n" + said);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    EXPECT_EQ(said.find("ERROR"), std::string::npos);
    ASSERT_EQ(DamagedCopies(data), std::vector<std::string>{}) << "a file was moved aside";

    bool gameSaved = said.find("record 'player' saved to SaveFile.db") != std::string::npos;
    if (!committed && gameSaved) committed = ToJson(saveControl::DefaultProfile());
    (committed ? tally.afterCommit : tally.duringCreation)++;

    if (!fs::exists(db)) {
      ASSERT_FALSE(committed) << "the save file is gone";
      continue;
    }
    RawDb raw(db);
    ASSERT_TRUE(raw.ok()) << raw.error();
    ASSERT_EQ(raw.Value("PRAGMA integrity_check"), "ok");
    auto record = raw.Record(saveControl::kKey);
    if (!record) {
      ASSERT_FALSE(committed) << "the profile is gone";
      continue;
    }
    // The attribute record, once there, is whole and its level never falls.
    if (auto attributes = raw.Record(DateManager::kKey)) {
      PlayerModel model;
      ASSERT_EQ(attributes->first, DateManager::kRecordType);
      ASSERT_FALSE(FromJson(attributes->second, model, "attributes")) << attributes->second;
      ASSERT_GE(model.等级, level) << "the level went back";
      level = model.等级;
      tally.highestLevel = std::max(tally.highestLevel, level);
    } else {
      ASSERT_EQ(level, 0) << "the attribute record is gone";
    }
    EXPECT_EQ(record->first, saveControl::kRecordType);
    myPlayerModel stored;
    ASSERT_FALSE(FromJson(record->second, stored, "stored")) << record->second;
    if (committed) {
      ASSERT_EQ(record->second, *committed) << "a committed profile went back";
    } else {
      // Killed after the commit but before the game said so: the whole default profile.
      ASSERT_EQ(record->second, ToJson(saveControl::DefaultProfile()));
      committed = record->second;
    }
  }
}

TEST(KillTest, EveryKillLeavesACompleteSaveThatNeverGoesBack) {
  const int kills = KillCount();
  Tally tally;
  Campaign(kills, tally);
  if (HasFailure()) {
    std::printf("kill-test: FAILED in kill %d of %d (see above)\n", tally.kills, kills);
    return;
  }
  std::printf("kill-test: %d kills, 0 failures (%d before the first save was on disk, %d after; attribute "
              "level up to %d); every save opened, passed integrity_check and held complete records; nothing "
              "committed went back\n",
              tally.kills, tally.duringCreation, tally.afterCommit, tally.highestLevel);
}

}
