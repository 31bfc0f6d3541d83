#pragma once
// Holds the one profile of the process and moves it between memory and the save file.
// Lives on a hidden object that survives scene loads.

#include "meta/myPlayerModel.h"
#include "ui/singletonMono.h"

class saveControl : public singletonMono<saveControl> {
 public:
  /// The profile in memory; empty until InitializeData has run.
  myPlayerModel pm;

  /// Loads the record under "player" into pm; false (pm unchanged) when there is none or it
  /// cannot be read as a profile.
  bool LoadEasy();
  /// Loads the profile, or creates, logs and stores the default one.
  void InitializeData();
  /// Stores pm under "player", replacing the whole record.
  void save();
  /// True once pm holds a profile (loaded, or the default made by InitializeData).
  bool initialized() const { return initialized_; }

  static myPlayerModel DefaultProfile();
  /// The save-file type name of the profile record.
  static constexpr const char* kRecordType = "myPlayerModel";
  static constexpr const char* kKey = "player";

 private:
  // Set when the stored file could not be used at all (locked, I/O error): saving a default
  // profile over it could destroy what the player has.
  bool storeUnavailable_ = false;
  bool initialized_ = false;
};
