// Ctrl-C and SIGTERM during a run: the run ends at the next frame, its report is written, the
// save file is closed cleanly and the exit status tells which signal ended it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/TempDir.h"

extern char** environ;

namespace ember::test {
namespace {

namespace fs = std::filesystem;

TEST(InterruptTest, ASignalEndsTheRunWithItsReportAndAClosedSave) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case& c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    SCOPED_TRACE(c.signal);
    TempDir data;
    const fs::path report = data / "report.json";
    std::vector<std::string> all = {EMBER_BINARY, "--headless",    "--scene",    "Main",
                                    "--seconds",  "100000",        "--data-dir", data.path().string(),
                                    "--report",   report.string(), "--autoplay",
                                    "--progress", "0.1"};
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (data / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, EMBER_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The progress lines say that frames are running, however busy the machine is.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto running = [&] {
      std::ifstream err(data / "stderr.txt");
      std::string text{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()};
      return text.find("progress: frames") != std::string::npos;
    };
    while (!running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    std::ifstream in(report);
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << "a report is written";
    EXPECT_EQ(json["scene"], "Main");
    EXPECT_GT(json["frames"].get<long long>(), 0);
    EXPECT_LT(json["simulatedSeconds"].get<double>(), 100000.0);
    // A cleanly closed database folds its write-ahead log back and removes it.
    EXPECT_FALSE(fs::exists(data / "SaveFile.db-wal"));
  }
}

}
}
