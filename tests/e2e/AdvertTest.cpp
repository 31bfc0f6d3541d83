// The advert settings from the command line: a malformed id stops the program at its start as a
// content error that names the key, before any scene runs.

#include <gtest/gtest.h>

#include <fstream>

#include "support/Program.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

TEST(AdvertTest, AMalformedAdvertIdIsAContentErrorNamingTheKey) {
  TempDir data;
  std::ofstream(data / "settings.json") << R"({"AD_APP_ID": "A-not-an-id"})";
  ProgramResult r = RunProgram({"--headless", "--scene", "Main", "--frames", "1", "--data-dir",
                                data.path().string(), "--settings", (data / "settings.json").string()});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("content error: settings: AD_APP_ID: expected a lowercase letter"), std::string::npos)
      << r.err;
}

}
}
