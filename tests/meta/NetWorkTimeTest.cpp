// Network time: reading the date header, the fetch and its failures, one fetch at a time, and
// the offline computation.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <optional>
#include <thread>

#include "meta/NetWorkTime.h"
#include "platform/storage/Storage.h"
#include "support/Harness.h"
#include "support/LoopbackHttpServer.h"

namespace ember::test {
namespace {

using namespace date;
using namespace std::chrono_literals;

// Runs NetWorkTime against small HTTP servers on the loopback address, so each test chooses the
// headers, the status or plain silence. A fetch test points the setting at its server, calls
// GetWebTime, and steps frames until the callback has filled a local variable. NetWorkTime is one
// shared instance, and a call during a running fetch stops that fetch, so a test must not leave
// one running for the next. Reading dates and computing the offline reward are checked without a
// server.
constexpr std::int64_t kNewYear2024 = 1704067200;  // 2024-01-01 00:00:00 UTC

class NetWorkTimeTest : public ::testing::Test {
 protected:
  /// Points the setting "timeServer" at `url`.
  void UseTimeServer(const std::string& url) {
    // The stream is a temporary that closes with this statement, so the file is complete before it
    // is merged.
    std::ofstream(world.dataDir() / "settings.json") << R"({"timeServer": ")" << url << R"("})";
    world.content().MergeSettings(world.dataDir() / "settings.json");
  }
  /// Steps frames (in real time, for the worker) until `done` or 5 s have passed.
  void StepUntil(const std::function<bool()>& done, double seconds = 5.0) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      world.Step();
      // Without the pause the loop would race through frames while the worker has had hardly any
      // real time.
      std::this_thread::sleep_for(1ms);
    }
  }

  Harness world;
  NetWorkTime& time = NetWorkTime::instance();
};

TEST_F(NetWorkTimeTest, FormattingChinaReadsTheDateHeaderAsChinaTime) {
  // China is eight hours ahead of UTC, so midnight UTC reads as 08:00 on the same day.
  const local_seconds eightOClock = local_days{2024_y / 1 / 1} + 8h;
  struct Case {
    const char* header;
    local_seconds china;
  };
  // The first five headers name one instant in different zones: 19:00 on 31 December at -05:00 is
  // midnight UTC, hence 08:00 in China. In the last, 03:14:08 UTC plus eight hours gives 11:14:08.
  const Case cases[] = {
      {"Mon, 01 Jan 2024 00:00:00 GMT", eightOClock},
      {"Mon, 01 Jan 2024 08:00:00 +08:00", eightOClock},
      {"Mon, 01 Jan 2024 08:00:00 GMT+08:00", eightOClock},
      {"Mon, 01 Jan 2024 00:00:00 +0000", eightOClock},
      {"Sun, 31 Dec 2023 19:00:00 -05:00", eightOClock},
      {"Tue, 19 Jan 2038 03:14:08 GMT", local_days{2038_y / 1 / 19} + 11h + 14min + 8s},
  };
  for (const Case& c : cases) EXPECT_EQ(NetWorkTime::FormattingChina(c.header), c.china) << c.header;
  EXPECT_EQ(NetWorkTime::ChinaToUnix(eightOClock), kNewYear2024);
  // This is 2 to the power 31, one more than a signed 32-bit integer can hold.
  EXPECT_EQ(NetWorkTime::ChinaToUnix(NetWorkTime::FormattingChina("Tue, 19 Jan 2038 03:14:08 GMT")),
            2147483648)
      << "past 2038 the seconds need 64 bits";

  // Each text breaks one thing: no day 32 exists, 1 January 2024 was a Monday and not a Tuesday,
  // text follows the zone, the zone is missing, or the hour is 25. All give kSmallestDate and an
  // error line instead of an exception.
  for (const char* bad : {"", "yesterday", "Mon, 32 Jan 2024 00:00:00 GMT", "Tue, 01 Jan 2024 00:00:00 GMT",
                          "Mon, 01 Jan 2024 00:00:00 GMT and more", "Mon, 01 Jan 2024 00:00:00",
                          "Mon, 01 Jan 2024 25:00:00 +08:00"}) {
    SCOPED_TRACE(bad);
    // A new capture for each text ensures that the error line found below belongs to this text.
    LogCapture log;
    EXPECT_EQ(NetWorkTime::FormattingChina(bad), NetWorkTime::kSmallestDate);
    EXPECT_TRUE(log.Contains("时间转换错误...", LogLevel::Error));
  }
}

TEST_F(NetWorkTimeTest, AFetchCallsBackWithUnixSecondsFromADateHeaderOfAnyCase) {
  LoopbackHttpServer server({.headers = {{"date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
  UseTimeServer(server.url());
  // An optional tells "not called yet" apart from a result whose seconds are 0.
  std::optional<WebTime> got;
  time.GetWebTime([&](const WebTime& t) { got = t; });
  // Checked before any frame is stepped: the fetch counts as running as soon as the call returns.
  EXPECT_TRUE(time.fetching());
  StepUntil([&] { return got.has_value(); });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, WebTime::Status::Ok);
  EXPECT_EQ(got->seconds, kNewYear2024);
  EXPECT_FALSE(time.fetching());
  EXPECT_TRUE(world.log().Contains("开始获取服务器时间... 获取地址是: " + server.url()));
  EXPECT_TRUE(world.log().Contains("网络时间转时间戳：1704067200"));
  EXPECT_TRUE(Log::ErrorLines().empty()) << "a good fetch logs no error";
}

TEST_F(NetWorkTimeTest, AFetchThatFailsSaysSoAndTheNextOneFetchesAgain) {
  LoopbackHttpServer noDate({.headers = {{"Server", "test"}}});
  LoopbackHttpServer emptyDate({.headers = {{"Date", ""}}});
  LoopbackHttpServer badDate({.headers = {{"Date", "someday"}}});
  LoopbackHttpServer failing({.status = 500, .headers = {{"Date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
  struct Case {
    const char* what;
    std::string url;
    WebTime::Status status;
    const char* errorLine;
  };
  // A null errorLine means that no particular line is looked for. The server with status 500 sends
  // a valid date, so the status outweighs the header. The last address is plain http to a host
  // that is not loopback; it is refused, while the loopback servers are fetched over http.
  const Case cases[] = {
      {"no Date header", noDate.url(), WebTime::Status::NoDate, "没有获取到key为DATE对应的Value值..."},
      {"an empty Date header", emptyDate.url(), WebTime::Status::NoDate,
       "没有获取到key为DATE对应的Value值..."},
      {"a date that cannot be read", badDate.url(), WebTime::Status::BadDate, "时间转换错误..."},
      {"an error status", failing.url(), WebTime::Status::NetworkFailed, nullptr},
      {"a refused connection", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/",
       WebTime::Status::NetworkFailed, nullptr},
      {"a refused address", "http://time.example.org/", WebTime::Status::NetworkFailed, "refused to fetch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseTimeServer(c.url);
    world.log().Clear();
    // Were the fetch still marked as running after a failure, the second call would stop it and no
    // callback would come.
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second call fetches again
      int calls = 0;
      std::optional<WebTime> got;
      time.GetWebTime([&](const WebTime& t) {
        ++calls;
        got = t;
      });
      StepUntil([&] { return got.has_value(); });
      ASSERT_TRUE(got) << "attempt " << attempt;
      EXPECT_EQ(got->status, c.status);
      // The seconds stay 0 on failure, so a caller has to look at the status before using them.
      EXPECT_EQ(got->seconds, 0);
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(time.fetching());
    }
    if (c.errorLine) {
      EXPECT_TRUE(world.log().Contains(c.errorLine, LogLevel::Error));
    }
  }
  // Two attempts make two requests: a failed result is not kept and handed out again.
  EXPECT_EQ(noDate.requests(), 2);
  EXPECT_EQ(failing.requests(), 2);
}

TEST_F(NetWorkTimeTest, ASecondCallWhileAFetchWaitsStopsItWithoutACallback) {
  LoopbackHttpServer silent = LoopbackHttpServer::Silent();
  UseTimeServer(silent.url());
  int calls = 0;
  time.GetWebTime([&](const WebTime&) { ++calls; });
  // Waits until the server has seen the request, so that the next call meets a fetch that is
  // really under way.
  StepUntil([&] { return silent.requests() == 1; });
  ASSERT_TRUE(time.fetching());
  // This call only stops the running fetch. It starts none of its own, so neither callback runs.
  time.GetWebTime([&](const WebTime&) { ++calls; });
  EXPECT_FALSE(time.fetching());
  StepUntil([&] { return silent.closedByClient() == 1; }, 2.0);
  EXPECT_EQ(silent.closedByClient(), 1) << "the stopped fetch let go of its connection";
  // Thirty more frames give a late callback the chance to show itself before the count is checked.
  world.Step(30);
  EXPECT_EQ(calls, 0);

  // The next call fetches again.
  LoopbackHttpServer server({.headers = {{"Date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
  UseTimeServer(server.url());
  time.GetWebTime([&](const WebTime&) { ++calls; });
  StepUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
}

TEST_F(NetWorkTimeTest, TheOfflineComputationCountsWholeHoursSinceTheLastLogin) {
  const std::int64_t now = kNewYear2024;
  struct Case {
    const char* what;
    std::optional<std::int64_t> lastLoginTime;
    std::int64_t hours;
  };
  // Hours are rounded down: 3599 s give 0, and 18010 s give 5. A last login in the future gives 0,
  // not a negative number. From INT64_MIN the difference does not fit a signed 64-bit integer, so
  // the expected value subtracts as unsigned and converts back after dividing by 3600.
  const Case cases[] = {
      {"a first visit", std::nullopt, 0},
      {"less than an hour", now - 3599, 0},
      {"five hours and a bit", now - 5 * 3600 - 10, 5},
      {"a clock set back", now + 7200, 0},
      {"a time from before 1970", INT64_MIN,
       static_cast<std::int64_t>((static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(INT64_MIN)) /
                                 3600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A first visit is a missing key, not a stored 0, which would count the hours since 1970.
    if (c.lastLoginTime)
      Prefs::SetInt64("lastLoginTime", *c.lastLoginTime);
    else
      Prefs::DeleteKey("lastLoginTime");
    world.log().Clear();
    OfflineReward reward = time.OfflineFor(now);
    EXPECT_TRUE(reward.ok);
    EXPECT_EQ(reward.networkTime, now);
    EXPECT_EQ(reward.hours, c.hours);
    EXPECT_EQ(reward.gold, 100 * c.hours);
    EXPECT_TRUE(world.log().Contains("您离线了" + std::to_string(c.hours) + "小时，获得了" +
                                     std::to_string(100 * c.hours) + "金币的奖励！"));
  }
  EXPECT_EQ(Prefs::GetInt64("lastLoginTime"), INT64_MIN) << "the computation stores nothing";
}

}
}
