#include "meta/DateManager.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/content/Serialize.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

using namespace ember;

namespace {

enum class Read { Ok, Missing, Unavailable };

/// Keeps a record that cannot be used under "<key>.damaged-<UTC time>" in the same file, so
/// that the next save of `key` loses nothing and the other records stay where they are.
/// False when it could not be kept: then nothing may be saved over it.
bool KeepAside(SaveFile& file, const std::string& key, const std::string& type, const std::string& json,
               const std::string& problem) {
  std::string aside = key + ".damaged-" + fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::time(nullptr)));
  if (!file.Save(aside, type, json)) {
    Log::Error("SaveFile.db: " + problem + "; it could not be kept aside, so it is left in place");
    return false;
  }
  Log::Error("SaveFile.db: " + problem + "; kept as \"" + aside + "\" and started afresh");
  return true;
}

/// Reads the record under `key` into `parse` when it has type `type`. A record of another type,
/// or one that `parse` refuses (its answer is the problem), is kept aside and reads as missing.
template <class Parse>
Read ReadOwnRecord(const std::string& key, const std::string& type, const std::string& what, Parse parse) {
  SaveFile& file = SaveFile::Named();
  // The type first: loading a record as another type would move the whole file aside, and
  // with it the profile, for a fault in this one record.
  LoadResult found = file.TypeOf(key);
  if (found.ok()) found = file.Load(key, found.type);
  switch (found.status) {
    case LoadStatus::Ok:
      break;
    case LoadStatus::Missing:
      return Read::Missing;
    case LoadStatus::TypeMismatch:
    case LoadStatus::Damaged:
      // The storage has moved the unreadable file aside and told the player.
      Log::Error("the " + what + " could not be loaded: " + found.error);
      return Read::Missing;
    case LoadStatus::Unavailable:
      Log::Error("the save file could not be read now, so the " + what +
                 " starts afresh in memory: " + found.error);
      return Read::Unavailable;
  }
  std::optional<std::string> problem;
  if (found.type != type)
    problem = "record \"" + key + "\" is a " + found.type + ", not a " + type;
  else
    problem = parse(found.json);
  if (!problem) return Read::Ok;
  return KeepAside(file, key, found.type, found.json, *problem) ? Read::Missing : Read::Unavailable;
}

// Only a record the game could have written: a level from 1 up and no debt.
std::optional<std::string> CheckRecord(const PlayerModel& m) {
  if (m.等级 < 1) return "record \"playerModel\": 等级 is " + std::to_string(m.等级) + ", below 1";
  if (m.金币 < 0) return "record \"playerModel\": 金币 is negative (" + std::to_string(m.金币) + ")";
  return std::nullopt;
}

std::optional<std::string> ParseTasks(const std::string& text, std::vector<TaskManager::任务>& out) {
  const std::string label = "record \"task\"";
  Json json;
  try {
    json = ParseJsonDocument(text);
  } catch (const std::exception&) {
    return label + ": not valid JSON";
  }
  if (!json.is_array()) return label + ": expected a list of tasks, found " + std::string(JsonTypeName(json));
  out.clear();
  for (std::size_t i = 0; i < json.size(); ++i) {
    const Json& entry = json[i];
    std::string at = label + "[" + std::to_string(i) + "]";
    if (!entry.is_object()) return at + ": expected a task, found " + std::string(JsonTypeName(entry));
    auto name = entry.find("名称");
    auto shown = entry.find("是否显示");
    auto state = entry.find("是否满足条件");
    if (name == entry.end() || !name->is_string()) return at + ": 名称 must be a string";
    if (shown == entry.end() || !shown->is_boolean()) return at + ": 是否显示 must be true or false";
    if (state == entry.end() || !state->is_string() ||
        (state->get<std::string>() != "未完成" && state->get<std::string>() != "完成"))
      return at + ": 是否满足条件 must be \"未完成\" or \"完成\"";
    TaskManager::任务 task;
    task.名称 = name->get<std::string>();
    task.是否显示 = shown->get<bool>();
    task.是否满足条件 = state->get<std::string>();
    out.push_back(std::move(task));
  }
  return std::nullopt;
}

}

void DateManager::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  pm_ = PlayerModel{};
  是否存在 = Load();
}

PlayerModel& DateManager::pm() {
  EnsureLoaded();
  return pm_;
}

void DateManager::Init() {
  loaded_ = true;
  pm_ = PlayerModel{};
  是否存在 = Load();
}

bool DateManager::Load() {
  PlayerModel stored;
  Read read = ReadOwnRecord(kKey, kRecordType, "attribute record", [&](const std::string& json) {
    std::optional<std::string> error = FromJson(json, stored, "record \"playerModel\"");
    return error ? error : CheckRecord(stored);
  });
  storeUnavailable_ = read == Read::Unavailable;
  if (read != Read::Ok) return false;
  pm_ = stored;
  return true;
}

void DateManager::save() {
  EnsureLoaded();
  if (storeUnavailable_) {
    Log::Error("the attribute record was not saved: the save file could not be used when it was loaded");
    return;
  }
  SaveFile::Named().Save(kKey, kRecordType, ToJson(pm_));
}

void DateManager::saveTask(const std::vector<TaskManager::任务>& 任务列表) {
  Log::Debug("有嘛");
  if (taskStoreUnavailable_) {
    Log::Error("the task list was not saved: the save file could not be used when it was loaded");
    return;
  }
  Json list = Json::array();
  for (const TaskManager::任务& t : 任务列表)
    list.push_back({{"名称", t.名称},
                    {"描述", t.描述},
                    {"是否显示", t.是否显示},
                    {"是否满足条件", t.是否满足条件},
                    {"奖励", {{"类型", t.奖励.类型}, {"数量", t.奖励.数量}}}});
  SaveFile::Named().Save(kTaskKey, kTaskRecordType, list.dump());
}

std::optional<std::vector<TaskManager::任务>> DateManager::LoadTask() {
  std::vector<TaskManager::任务> stored;
  Read read = ReadOwnRecord(kTaskKey, kTaskRecordType, "task list",
                            [&](const std::string& json) { return ParseTasks(json, stored); });
  taskStoreUnavailable_ = read == Read::Unavailable;
  if (read != Read::Ok) return std::nullopt;
  return stored;
}

void DateManager::本局结束(int 本局等级) {
  PlayerModel& record = pm();
  if (本局等级 <= record.等级) return;
  record.等级 = 本局等级;
  save();
}

void DateManager::Unload() {
  loaded_ = false;
  是否存在 = false;
  storeUnavailable_ = false;
  taskStoreUnavailable_ = false;
  pm_ = PlayerModel{};
}
