#pragma once
// The task list's store: the attribute record (PlayerModel, under "playerModel") and the
// chain's progress (under "task"), both in the save file. The record is read from the save, or
// made new, the first time anything asks for it, so a run started straight in the arena or a
// level task checked at the hub's start never works on an empty record, and an empty record
// is never saved over a stored one.

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "meta/PlayerModel.h"
#include "meta/TaskManager.h"
#include "platform/core/SceneObject.h"
#include "ui/singleton.h"

class DateManager : public singleton<DateManager> {
 public:
  static constexpr const char* kKey = "playerModel";
  static constexpr const char* kRecordType = "PlayerModel";
  static constexpr const char* kTaskKey = "task";
  static constexpr const char* kTaskRecordType = "任务列表";

  /// Set by no step of the game; read by the ranged enemy.
  ember::Ref<ember::SceneObject> pmObject;
  /// True when Init (or the first use) found a stored attribute record.
  bool 是否存在 = false;

  /// The attribute record; read from the save file on first use.
  PlayerModel& pm();

  /// A new record (等级 1, 生命值 15), then Load(): the home panel's start button.
  void Init();
  /// Reads the record under "playerModel" into pm; false when there is none or it cannot be
  /// read (an unreadable file is moved aside by the storage, with a notice for the player).
  bool Load();
  /// Stores pm under "playerModel". Refused (with an error) when the save file could not be
  /// used when the record was loaded: the default record must not replace the player's.
  void save();
  /// Stores the chain's progress under "task" (names, shown flags and states, with the
  /// descriptions and rewards for a reader of the file).
  void saveTask(const std::vector<TaskManager::任务>& 任务列表);
  /// The progress stored under "task": entries with 名称, 是否显示 and 是否满足条件 only.
  /// Nothing when there is none, or when the stored value is not a task list (logged; the file
  /// is then kept aside as damaged, as every unreadable record is).
  std::optional<std::vector<TaskManager::任务>> LoadTask();

  /// At the end of a run: 等级 becomes the larger of itself and `本局等级`, saved when it rose.
  void 本局结束(int 本局等级);

  /// Forgets the record in memory: the next use reads the save file again (a new start of the
  /// game in the same process, as tests make).
  void Unload();

  /// Copies every field of `source` into the field of `destination` with the same name and
  /// type; fields without such a partner are left alone. Both are records with a field list.
  template <class Source, class Destination>
  static void CopyProperties(const Source& source, Destination& destination);

 private:
  friend class singleton<DateManager>;
  DateManager() = default;
  void EnsureLoaded();

  PlayerModel pm_;
  bool loaded_ = false;
  // The save file could not be used when the record was loaded (locked, I/O error).
  bool storeUnavailable_ = false;
  bool taskStoreUnavailable_ = false;
};

namespace date_manager_detail {
struct FieldRef {
  const char* name;
  std::type_index type;
  const void* value;
};
struct Gather {
  std::vector<FieldRef> fields;
  template <class T>
  void operator()(const char* name, T& value) {
    fields.push_back({name, std::type_index(typeid(T)), &value});
  }
  template <class T, class Rule>
  void operator()(const char* name, T& value, const Rule&) {
    (*this)(name, value);
  }
};
struct Assign {
  const std::vector<FieldRef>& from;
  template <class T>
  void operator()(const char* name, T& value) {
    for (const FieldRef& f : from)
      if (std::string_view(f.name) == name && f.type == std::type_index(typeid(T))) {
        value = *static_cast<const T*>(f.value);
        return;
      }
  }
  template <class T, class Rule>
  void operator()(const char* name, T& value, const Rule&) {
    (*this)(name, value);
  }
};
}

template <class Source, class Destination>
void DateManager::CopyProperties(const Source& source, Destination& destination) {
  date_manager_detail::Gather gather;
  const_cast<Source&>(source).Reflect(gather);
  date_manager_detail::Assign assign{gather.fields};
  destination.Reflect(assign);
}
