#include "meta/saveControl.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/content/Serialize.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

using namespace ember;

EMBER_COMPONENT(saveControl);

myPlayerModel saveControl::DefaultProfile() {
  myPlayerModel m;
  m.当前选中 = 0;
  m.金币 = 0;
  m.playerInfos = {
      PlayerInfo(1, false, "英雄1", 100, 20, 1), PlayerInfo(2, true, "英雄2", 150, 25, 2),
      PlayerInfo(3, true, "英雄3", 120, 23, 3),  PlayerInfo(4, true, "英雄4", 130, 27, 4),
      PlayerInfo(5, true, "英雄5", 110, 22, 5),
  };
  return m;
}

namespace {

// Gold, attack, health and speed points are counts: a negative one is no profile the game wrote.
std::optional<std::string> NegativeValue(const myPlayerModel& m) {
  const std::pair<const char*, int> counts[] = {
      {"金币", m.金币}, {"攻击力", m.攻击力}, {"血量", m.血量}, {"移动速度", m.移动速度}};
  for (const auto& [name, value] : counts)
    if (value < 0)
      return "SaveFile.db: record \"player\": " + std::string(name) + " is negative (" +
             std::to_string(value) + ")";
  return std::nullopt;
}

}

bool saveControl::LoadEasy() {
  storeUnavailable_ = false;
  SaveFile& file = SaveFile::Named();
  // One read answers both "is there a profile?" and "what is it?": a file that is busy or
  // cannot be read must not pass for one without a profile.
  LoadResult loaded = file.Load(kKey, kRecordType);
  switch (loaded.status) {
    case LoadStatus::Ok:
      break;
    case LoadStatus::Missing:
      return false;
    case LoadStatus::TypeMismatch:
    case LoadStatus::Damaged:
      // The storage layer has moved the file aside; a fresh profile goes into the new file.
      Log::Error("the profile could not be loaded: " + loaded.error);
      return false;
    case LoadStatus::Unavailable:
      Log::Error("the save file could not be read now: " + loaded.error);
      storeUnavailable_ = true;
      return false;
  }
  myPlayerModel profile;
  std::optional<std::string> error = FromJson(loaded.json, profile, "SaveFile.db: record \"player\"");
  if (!error) error = NegativeValue(profile);
  if (error) {
    std::string movedTo = file.MoveAside(*error);
    Log::Error("the profile could not be read as " + std::string(kRecordType) + ": " + *error);
    if (movedTo.empty()) storeUnavailable_ = true;
    return false;
  }
  pm = std::move(profile);
  initialized_ = true;
  return true;
}

void saveControl::InitializeData() {
  if (LoadEasy()) return;
  pm = DefaultProfile();
  initialized_ = true;
  Log::Debug(ToJson(pm));
  if (storeUnavailable_) {
    Log::Warning("playing with the default profile in memory; the save file is left as it is");
    return;
  }
  save();
}

void saveControl::save() {
  if (storeUnavailable_) {
    Log::Error("the profile was not saved: the save file could not be used when it was loaded");
    return;
  }
  SaveFile::Named().Save(kKey, kRecordType, ToJson(pm));
}
