/*
 * Runs the game unless parsing the command line already yields an exit status.
 */
#include "app/Game.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  app::Options options;
  if (auto status = app::ParseCommandLine(argc, argv, options)) return *status;
  return app::RunGame(options);
}
