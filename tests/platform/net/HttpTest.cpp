// The HTTP client against a server on 127.0.0.1 that each test starts: headers, failures,
// timeouts, cancellation, the address rule and the timeouts from the settings.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

namespace ember::test {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for `request` (the worker finishes on its own); fails the test after `limit` seconds.
double Await(const HttpRequest& request, double limit = 10.0) {
  // The steady clock cannot jump when the system time is set, so the measured wait can be compared
  // with a limit.
  const auto start = Clock::now();
  while (!request.isDone()) {
    if (Clock::now() - start > std::chrono::duration<double>(limit)) {
      // ADD_FAILURE records the failure without returning, which a fatal assertion could not do in
      // a function that returns a value. The caller then goes on with a request that may still be
      // unfinished.
      ADD_FAILURE() << "the request did not finish in " << limit << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(HttpTest, GetReturnsTheStatusTheBodyAndTheHeadersWhateverTheirCase) {
  // The server sends "date" in lower case, and the lookups below ask for it in three spellings, so
  // neither side's case may matter.
  LoopbackHttpServer server(
      {.headers = {{"date", "Mon, 01 Jan 2024 00:00:00 GMT"}, {"X-Kind", "test"}}, .body = "hello"});
  HttpRequest request = Http::Get(server.url("/time"));
  Await(request);
  const HttpResponse& response = request.response();
  ASSERT_EQ(response.status, HttpStatus::Ok) << response.error;
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, "hello");
  for (const char* name : {"Date", "DATE", "date"}) {
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(response.Header(name), nullptr) << name;
    EXPECT_EQ(*response.Header(name), "Mon, 01 Jan 2024 00:00:00 GMT");
  }
  // "Dat" is a prefix of a header that is present: only a whole name may match.
  EXPECT_EQ(response.Header("Dat"), nullptr);
  EXPECT_EQ(server.requests(), 1);
}

TEST(HttpTest, FailuresAreTellingOutcomes) {
  struct Case {
    const char* what;
    // A function, so that the address is made when its case runs. The unused port is thus picked
    // just before the request, with little time for another program to take it.
    std::function<std::string()> url;
    HttpStatus status;
    const char* header;  // a header the response still carries, or null
  };
  LoopbackHttpServer noDate({.headers = {{"Server", "test"}}});
  LoopbackHttpServer failing({.status = 503, .headers = {{"Date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
  LoopbackHttpServer silent = LoopbackHttpServer::Silent();
  const Case cases[] = {
      {"no Date header", [&] { return noDate.url(); }, HttpStatus::Ok, "Server"},
      {"an error status", [&] { return failing.url(); }, HttpStatus::ErrorStatus, "Date"},
      {"a refused connection",
       [] { return "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/"; },
       HttpStatus::NetworkError, nullptr},
      {"a server that never answers", [&] { return silent.url(); }, HttpStatus::TimedOut, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The total timeout is shorter than the connect timeout. The silent server does get the
    // request, so only the total of 0.5 s can end that case.
    HttpRequest request = Http::Get(c.url(), {.connectTimeoutSeconds = 2, .timeoutSeconds = 0.5});
    const double seconds = Await(request);
    const HttpResponse& response = request.response();
    EXPECT_EQ(response.status, c.status) << ToString(response.status) << ": " << response.error;
    // Date must be present exactly when the case names it. The first case names Server, so there
    // Date must be missing while the status is still Ok.
    EXPECT_EQ(response.Header("Date") != nullptr, c.header && std::string(c.header) == "Date");
    if (c.header) {
      EXPECT_NE(response.Header(c.header), nullptr);
    }
    if (c.status != HttpStatus::Ok) {
      EXPECT_FALSE(response.error.empty());
    }
    EXPECT_LT(seconds, 3.0) << "the total timeout ends every request";
  }
  EXPECT_EQ(silent.requests(), 1) << "the silent server did get the request";
}

TEST(HttpTest, CancelStopsAWaitingRequestAtOnceAndClosesItsConnection) {
  LoopbackHttpServer silent = LoopbackHttpServer::Silent();
  {
    // Both timeouts lie far beyond the limits checked below, so an early end can only come from
    // the cancellation.
    HttpRequest request = Http::Get(silent.url(), {.connectTimeoutSeconds = 30, .timeoutSeconds = 60});
    while (silent.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(request.isDone());
    request.Cancel();
    EXPECT_LT(Await(request, 2.0), 1.0);
    EXPECT_EQ(request.response().status, HttpStatus::Cancelled);
  }
  // Dropping a waiting request cancels it too, without waiting for its timeout.
  const auto start = Clock::now();
  {
    // The server's count runs on from the first request, so the second has arrived when it reaches
    // 2. Leaving the block then destroys the request while it waits.
    HttpRequest request = Http::Get(silent.url(), {.connectTimeoutSeconds = 30, .timeoutSeconds = 60});
    while (silent.requests() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
  // The server may notice a closed connection a little later, so its count is polled for at most
  // 400 × 5 ms = 2 s. The check after the loop decides.
  for (int i = 0; i < 400 && silent.closedByClient() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(silent.closedByClient(), 2);
}

TEST(HttpTest, OnlyHttpsOrPlainHttpToALoopbackHostIsFetched) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://time.example.org/", true},
      {"http://127.0.0.1:8080/", true},
      {"http://[::1]:8080/", true},
      {"http://localhost/", true},
      {"http://LocalHost:1/", true},
      {"http://time.example.org/", false},
      {"http://127.0.0.1.example.org/", false},
      {"http://10.0.0.1/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"time.example.org", false},
      {"", false},
  };
  // An empty result from CheckAddress means the address is allowed.
  for (const Case& c : cases) EXPECT_EQ(Http::CheckAddress(c.url).empty(), c.allowed) << c.url;

  LogCapture log;
  HttpRequest refused = Http::Get("http://time.example.org/");
  EXPECT_TRUE(refused.isDone()) << "refused before any request";
  EXPECT_EQ(refused.response().status, HttpStatus::BadAddress);
  EXPECT_TRUE(log.Contains("refused to fetch \"http://time.example.org/\": plain http:// is allowed only",
                           LogLevel::Error));
}

TEST(HttpTest, TimeoutsComeFromTheSettingsAndBadOnesAreContentErrors) {
  TempDir dir;
  // Each call overwrites the same file. The temporary stream closes at the end of its statement,
  // so the text is on disk before the path is returned.
  auto write = [&](const std::string& json) {
    std::ofstream(dir / "user.json") << json;
    return dir / "user.json";
  };
  Content content(Content::DefaultRoot());
  // The default options are shared by the whole process, so they are kept here and put back at the
  // end for the tests that follow.
  const HttpOptions shipped = Http::DefaultOptions();
  EXPECT_GT(shipped.connectTimeoutSeconds, 0);
  EXPECT_GE(shipped.timeoutSeconds, shipped.connectTimeoutSeconds);

  content.MergeSettings(write(R"({"httpConnectTimeoutSeconds": 0.25, "httpTimeoutSeconds": 1.5})"));
  EXPECT_DOUBLE_EQ(Http::DefaultOptions().connectTimeoutSeconds, 0.25);
  EXPECT_DOUBLE_EQ(Http::DefaultOptions().timeoutSeconds, 1.5);

  // Zero, negative and huge timeouts are refused, and so are values of the wrong JSON type, such
  // as the string "5" for a number.
  for (const char* bad :
       {R"({"httpTimeoutSeconds": 0})", R"({"httpTimeoutSeconds": -1})",
        R"({"httpConnectTimeoutSeconds": "5"})", R"({"httpTimeoutSeconds": 1e9})", R"({"timeServer": 5})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(content.MergeSettings(write(bad)), ContentError);
  }
  Http::SetDefaultOptions(shipped);
}

}
}
