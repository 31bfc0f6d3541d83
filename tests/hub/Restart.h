#pragma once
// Ends a test world and starts the game again on what it left on disk: the save file and the
// preferences are all that a restart keeps.

#include <filesystem>
#include <memory>

#include "platform/storage/Storage.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace ember::test {

/// Closes the storage files of `world`, copies its data directory into `kept`, ends `world`
/// and returns a new world on `kept`.
inline std::unique_ptr<Harness> Restart(std::unique_ptr<Harness> world, const TempDir& kept) {
  SaveFile::CloseAll();
  Prefs::Close();
  std::filesystem::copy(
      world->dataDir().path(), kept.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  world.reset();
  auto again = std::make_unique<Harness>();
  SetDataDirectory(kept.path());
  return again;
}

}
