// ember-time-server [DATE]: a loopback HTTP server for end-to-end runs of the game. Prints its
// port on a line, then answers every request with the header "Date: DATE" (no Date header when
// DATE is not given) until it is stopped by a signal, or its parent goes.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "support/LoopbackHttpServer.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: ember-time-server [DATE]\n");
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test that started it
  try {
    ember::test::HttpReply reply;
    if (argc == 2) reply.headers.emplace_back("Date", argv[1]);
    ember::test::LoopbackHttpServer server(reply);
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    for (;;) pause();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ember-time-server: %s\n", e.what());
    return 1;
  }
}
