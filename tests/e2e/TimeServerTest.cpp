// The time server program that end-to-end runs start: it prints its port and serves the Date
// header given on its command line.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/Http.h"
#include "support/LoopbackHttpServer.h"

namespace ember::test {
namespace {

std::optional<std::string> DateFrom(const std::string& url) {
  HttpRequest request = Http::Get(url);
  for (int i = 0; i < 1000 && !request.isDone(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!request.response().ok()) return std::nullopt;
  const std::string* date = request.response().Header("Date");
  return date ? std::optional<std::string>(*date) : std::optional<std::string>("");
}

TEST(TimeServerTest, ServesTheDateFromItsCommandLineOrNone) {
  {
    TimeServerProcess server("Mon, 01 Jan 2024 00:00:00 GMT");
    EXPECT_EQ(DateFrom(server.url()), "Mon, 01 Jan 2024 00:00:00 GMT");
    EXPECT_EQ(DateFrom(server.url()), "Mon, 01 Jan 2024 00:00:00 GMT") << "it serves more than once";
  }
  TimeServerProcess bare("");
  EXPECT_EQ(DateFrom(bare.url()), "") << "no Date header without a date";
}

}
}
