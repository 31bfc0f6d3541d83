#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of the HTTP client and of what stands on it: it
// answers every request with one fixed reply, or (silent) reads requests and never answers.
// It serves on a thread of its own from construction to destruction; the port is chosen by the
// system.
//
//   LoopbackHttpServer server({.headers = {{"Date", "Mon, 01 Jan 2024 00:00:00 GMT"}}});
//   Http::Get(server.url());
//
// TimeServerProcess starts the same server as a program of its own (ember-time-server), for
// end-to-end runs of the game: `ember-time-server [DATE]` prints its port on a line, then
// answers with "Date: DATE" (no Date header without one) until it is stopped.

#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ember::test {

struct HttpReply {
  int status = 200;
  /// Sent as written (names keep their case); Content-Length and Connection are added.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class LoopbackHttpServer {
 public:
  /// Answers every request with `reply`.
  explicit LoopbackHttpServer(HttpReply reply);
  /// Accepts connections and reads requests but never answers (a server that hangs).
  static LoopbackHttpServer Silent();
  ~LoopbackHttpServer();
  LoopbackHttpServer(LoopbackHttpServer&&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  /// Requests received so far (answered or not).
  int requests() const { return requests_; }
  /// Connections that the client closed while the server held them unanswered.
  int closedByClient() const { return closedByClient_; }

  /// A port on 127.0.0.1 that nothing listens on (just released), for refused connections.
  static int UnusedPort();

 private:
  LoopbackHttpServer(std::optional<HttpReply> reply);
  void Serve();

  std::optional<HttpReply> reply_;  // none: silent
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<int> closedByClient_{0};
  std::thread thread_;
};

/// The server as a separate program; killed when this goes.
class TimeServerProcess {
 public:
  /// Starts ember-time-server with `date` as its Date header (none when empty) and waits for
  /// its port. Throws std::runtime_error when it does not start.
  explicit TimeServerProcess(const std::string& date);
  ~TimeServerProcess();
  TimeServerProcess(const TimeServerProcess&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}
