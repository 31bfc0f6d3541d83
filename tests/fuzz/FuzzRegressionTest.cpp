// Replays the inputs kept from the fuzzers' findings (fuzz/regressions/<target>/) and the
// content documents through the same entry points as the fuzz targets, in the g++ sanitizer
// build: each must end in its reader's own error or pass, never crash or throw.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../fuzz/Entries.h"
#include "platform/storage/Storage.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

void Replay(const std::string& target, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  SCOPED_TRACE(target + ": " + file.string());
  fuzz::Entry entry = fuzz::Find(target);
  ASSERT_NE(entry, nullptr);
  EXPECT_NO_THROW(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

const fs::path kRoot = fs::path(EMBER_TEST_SOURCE_DIR) / "..";

}

TEST(FuzzRegressions, KeptFindingsEndInTheReadersOwnErrors) {
  for (const char* target : {"content", "save", "settings", "numbers", "dates", "giftcodes"})
    for (const fs::path& file : Inputs(kRoot / "fuzz" / "regressions" / target)) Replay(target, file);
}

TEST(FuzzRegressions, TheContentDocumentsPassEveryReader) {
  // The seeds of the fuzzers: each document of the content folder as a scene and as settings,
  // and as a save record and number bytes too (all of them must cope with any bytes).
  std::vector<fs::path> documents = Inputs(kRoot / "content" / "scenes");
  documents.push_back(kRoot / "content" / "settings.json");
  ASSERT_GE(documents.size(), 2u);
  for (const fs::path& file : documents)
    for (const char* target : {"content", "save", "settings", "numbers", "dates", "giftcodes"})
      Replay(target, file);
}

TEST(FuzzRegressions, TheContentsGiftCodesAreRedeemedThroughTheirTarget) {
  // The gift-code target's seeds: each code of the content in both colon forms is accepted and
  // redeemed twice through the preferences (paying once), which leaves both codes marked.
  std::ifstream in(kRoot / "content" / "settings.json");
  const nlohmann::json codes = nlohmann::json::parse(in).at("giftCodes");
  ASSERT_EQ(codes.size(), 2u);
  const fuzz::Entry entry = fuzz::Find("giftcodes");
  ASSERT_NE(entry, nullptr);
  for (const auto& code : codes)
    for (const char* colon : {":", "："}) {
      std::string text = code.get<std::string>();
      text.replace(text.find(':'), 1, colon);
      SCOPED_TRACE(text);
      EXPECT_NO_THROW(
          fuzz::Find("giftcodes")(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
  EXPECT_EQ(ember::Prefs::GetInt("anhao1"), 1);
  EXPECT_EQ(ember::Prefs::GetInt("anhao2"), 1);
}
