#pragma once
// Shared by the storage tests: a fresh data directory per test and file helpers; the kit's
// RawDb plays "another program" looking at or locking the files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/storage/Storage.h"
#include "support/RawDb.h"

namespace ember::test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ember-storage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    SetDataDirectory(dir_);
    SaveFile::TakePlayerNotices();
  }

  void TearDown() override {
    SetDataDirectory({});
    SaveFile::TakePlayerNotices();
    fs::remove_all(dir_);
  }

  /// The moved-aside copies of `<stem>.db`, without their side files, sorted.
  std::vector<fs::path> DamagedCopies(const std::string& stem) const {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
      if (name.starts_with(stem + ".damaged-") && !side) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
  }

  fs::path dir_;
};

}
