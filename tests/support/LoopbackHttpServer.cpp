/*
 * Serves canned HTTP replies on the loopback interface, either from a thread of the test or from a
 * child program. The constructor opens the listening socket and a stop pipe, then starts the
 * thread, which polls both along with the accepted connections. The destructor wakes the thread
 * through the pipe, joins it and only then closes the descriptors. The requests and the client's
 * closes are counted in atomics, because the test reads them from another thread.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace ember::test {
namespace {

// Binds to port 0, so the system picks a free port, and getsockname then reads back which one. The
// socket is already listening on return, so a client can connect before the serving thread runs.
int ListenOnLoopback(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw std::runtime_error(std::string("bind/listen on 127.0.0.1: ") + std::strerror(errno));
  }
  *port = ntohs(address.sin_port);
  return fd;
}

std::string Format(const HttpReply& reply) {
  std::string out =
      "HTTP/1.1 " + std::to_string(reply.status) + (reply.status < 400 ? " OK" : " Error") + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  // Connection: close matches Serve, which closes the socket after one reply.
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
  return out + reply.body;
}

void WriteAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
    // departed client into an error, where SIGPIPE would by default end the test program.
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}

LoopbackHttpServer::LoopbackHttpServer(HttpReply reply)
    : LoopbackHttpServer(std::optional<HttpReply>(std::move(reply))) {}

LoopbackHttpServer::LoopbackHttpServer(std::optional<HttpReply> reply) : reply_(std::move(reply)) {
  listenFd_ = ListenOnLoopback(&port_);
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Started last, because Serve uses the socket, the pipe and the reply at once.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer LoopbackHttpServer::Silent() {
  // Built directly in the caller's object: the move constructor is deleted, and the thread holds
  // `this`, so the server must not change its address.
  return LoopbackHttpServer(std::optional<HttpReply>());
}

LoopbackHttpServer::~LoopbackHttpServer() {
  if (stopPipe_[1] >= 0) (void)!write(stopPipe_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) close(fd);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackHttpServer::UnusedPort() {
  int port = 0;
  close(ListenOnLoopback(&port));
  return port;
}

void LoopbackHttpServer::Serve() {
  struct Connection {
    int fd;
    std::string request;
    bool counted = false;
  };
  std::vector<Connection> open;
  for (;;) {
    // Slot 0 is the stop pipe and slot 1 the listener, so the connection at fds[i] is open[i - 2].
    std::vector<pollfd> fds{{stopPipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const Connection& c : open) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      // Not in `fds` yet, so it is first read on the next pass.
      if (fd >= 0) open.push_back({fd, {}});
    }
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Connection& c = open[i - 2];
      char buffer[4096];
      ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
      if (n <= 0) {  // the client went away
        // A client that leaves before completing a request is not counted here.
        if (c.counted) ++closedByClient_;
        close(c.fd);
        // Only marked, and erased after the loop, to keep the indexes of `open` and `fds` in step.
        c.fd = -1;
        continue;
      }
      c.request.append(buffer, static_cast<std::size_t>(n));
      // A request may arrive in pieces; it counts once, when the blank line ending its headers is
      // in.
      if (c.counted || c.request.find("\r\n\r\n") == std::string::npos) continue;
      c.counted = true;
      ++requests_;
      if (reply_) {
        WriteAll(c.fd, Format(*reply_));
        close(c.fd);
        c.fd = -1;
      }
    }
    std::erase_if(open, [](const Connection& c) { return c.fd < 0; });
  }
  for (const Connection& c : open) close(c.fd);
}

TimeServerProcess::TimeServerProcess(const std::string& date) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> args{EMBER_TIME_SERVER};
  if (!date.empty()) args.push_back(date);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = posix_spawn(&pid_, EMBER_TIME_SERVER, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, the read below sees the end of the stream if the child
  // exits without printing.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " EMBER_TIME_SERVER);
  }
  std::string line;
  char c;
  pollfd fd{out[0], POLLIN, 0};
  // Reads single bytes up to the newline, waiting at most ten seconds for each. A timeout or early
  // end leaves text without a valid port, which atoi turns into 0 when it is empty.
  while (line.find('\n') == std::string::npos && poll(&fd, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
    line += c;
  close(out[0]);
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) {
    // A throwing constructor gets no destructor call, so the child is stopped and reaped here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("ember-time-server printed no port: \"" + line + "\"");
  }
}

TimeServerProcess::~TimeServerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}
