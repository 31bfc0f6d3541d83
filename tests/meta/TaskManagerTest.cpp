// The hub's task list as the player meets it: the panel of the resource store on a canvas,
// completion reports and re-checks from the event bus, the claim button, what is stored, and
// the level that runs raise.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "arena/PlayerHealthController.h"
#include "meta/DateManager.h"
#include "meta/TaskManager.h"
#include "meta/saveControl.h"
#include "platform/content/Serialize.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "progression/ExperienceLevelController.h"
#include "progression/UIController.h"
#include "support/Arena.h"
#include "support/Harness.h"
#include "ui/EventDispatcher.h"

namespace ember::test {
namespace {

// Puts the task panel alone on a canvas and drives it as the hub does: reports and re-checks go
// over the shared event bus, and claims are clicks on the panel's button. Results are read in
// three places: the panel's texts, the records held by DateManager and saveControl, and the save
// file. The records in memory outlive a screen, so a test that wants to see what was stored closes
// the file and loads again. The DateManager tests at the end use an arena run or plain models
// instead of the panel.
constexpr const char* kClaimPath = "Canvas/任务面板/任务面板/领取";

/// A hub screen holding only the task panel, started fresh as the game starts.
class TaskListTest : public ::testing::Test {
 protected:
  TaskListTest() {
    // The record and the hook are static, so what an earlier test left in them is dropped before
    // the panel is built.
    DateManager::instance().Unload();
    TaskManager::任务完成提示 = nullptr;
  }
  ~TaskListTest() override { TaskManager::任务完成提示 = nullptr; }

  /// Builds the canvas with the panel and runs its first frame (TaskManager's start).
  TaskManager& Open() {
    world.BuildScene(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "Canvas"},
                     {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                      "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                     {"type": "CanvasRaycaster"}],
      "children": [{"template": "UI/任务面板"}]}]})");
    world.Step();
    TaskManager* tasks = world.engine().FindObjectOfType<TaskManager>();
    // Throws because gtest's ASSERT macros need a function that returns void, and this one returns
    // a reference.
    if (!tasks) throw std::runtime_error("no TaskManager on the canvas");
    return *tasks;
  }
  /// Leaves the screen and starts the game again: nothing but the save file is kept.
  TaskManager& Reopen() {
    // The old canvas is removed and a frame stepped before the new one is built, otherwise
    // FindObjectOfType could return the old TaskManager. References obtained from an earlier Open
    // are invalid after this.
    if (SceneObject* canvas = world.engine().Find("Canvas")) Destroy(*canvas);
    world.Step();
    // With the file closed and the record unloaded, the next start has to read from disk;
    // otherwise values still in memory could hide a missing save.
    SaveFile::CloseAll();
    DateManager::instance().Unload();
    return Open();
  }

  static void Report(const std::string& name) {
    EventDispatcher::GameWorldEventDispatcher.DispatchEvent<std::string>(TaskManager::kReportEvent, name);
  }
  static void Recheck() {
    EventDispatcher::GameWorldEventDispatcher.DispatchEvent(TaskManager::kRecheckEvent);
  }
  // True means that the click reached the button, not that a reward was paid: a click on an undone
  // task also returns true.
  bool Claim() {
    bool reached = UiDriver::ClickPath(kClaimPath);
    world.Step();
    return reached;
  }
  /// Makes task `index` current by reporting and claiming the ones before it.
  void ClaimUpTo(TaskManager& tasks, int index) {
    // A report completes level tasks too, so the player's level need not be raised. An index of
    // 14, one past the last task, claims the whole chain.
    while (tasks.当前 < index) {
      Report(tasks.任务列表[static_cast<std::size_t>(tasks.当前)].名称);
      ASSERT_TRUE(Claim()) << UiDriver::lastFailure();
    }
  }

  std::string TaskText(TaskManager& tasks) { return tasks.任务文本->text; }
  std::string RewardText(TaskManager& tasks) { return tasks.奖励文本->text; }
  /// The stored chain as (名称, 是否显示, 是否满足条件) rows.
  static nlohmann::json StoredChain() {
    // A record that cannot be loaded gives a null value of size 0, so comparisons with the 14
    // expected rows fail instead of throwing.
    LoadResult stored = SaveFile::Named().Load(DateManager::kTaskKey, DateManager::kTaskRecordType);
    return stored.ok() ? nlohmann::json::parse(stored.json) : nlohmann::json();
  }

  Harness world;
};

TEST_F(TaskListTest, ANewGameShowsTheFirstTaskUndone) {
  TaskManager& tasks = Open();
  // Asserted, not just expected, because the loop below indexes 14 entries.
  ASSERT_EQ(tasks.任务列表.size(), 14u);
  EXPECT_EQ(TaskText(tasks), "基础任务_1(未完成)\n打开福利界面");
  EXPECT_EQ(RewardText(tasks), "10");
  EXPECT_TRUE(tasks.面板显示());
  EXPECT_FALSE(tasks.红点显示());
  ASSERT_NE(tasks.当前任务(), nullptr);
  EXPECT_EQ(tasks.当前任务()->名称, "基础任务_1");

  // The chain exactly as the game gives it: names, descriptions, reward kinds and amounts.
  const char* names[] = {"基础任务_1",  "基础任务_2",  "等级任务_1",  "基础任务_3",  "等级任务_10",
                         "等级任务_20", "等级任务_30", "等级任务_40", "等级任务_50", "等级任务_60",
                         "等级任务_70", "等级任务_80", "等级任务_90", "等级任务_100"};
  const char* descriptions[] = {
      "打开福利界面",     "打开一次背包界面", "等级大于等于5级",  "打开一次功法界面", "等级大于等于10级",
      "等级大于等于20级", "等级大于等于30级", "等级大于等于40级", "等级大于等于50级", "等级大于等于60级",
      "等级大于等于70级", "等级大于等于80级", "等级大于等于90级", "等级大于等于100级"};
  const char* kinds[] = {"金币", "经验", "金币", "金币", "金币", "道具", "道具",
                         "道具", "道具", "道具", "道具", "道具", "道具", "道具"};
  const int amounts[] = {10, 10, 100, 120, 200, 400, 800, 1600, 3200, 6400, 10000, 20000, 40000, 80000};
  // Same index as the arrays above. A 0 marks a task that only a report completes; any other
  // number is the level needed. The number in a name is not always that level: 等级任务_1 needs level
  // 5.
  const int levels[] = {0, 0, 5, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  for (std::size_t i = 0; i < 14; ++i) {
    const TaskManager::任务& t = tasks.任务列表[i];
    EXPECT_EQ(t.名称, names[i]);
    EXPECT_EQ(t.描述, descriptions[i]);
    EXPECT_EQ(t.奖励.类型, kinds[i]);
    EXPECT_EQ(t.奖励.数量, amounts[i]);
    EXPECT_EQ(t.是否显示, i == 0);
    EXPECT_EQ(t.是否满足条件, "未完成");
    // The condition: never for the tasks that only a report completes, else the level.
    DateManager::instance().pm().等级 = 100;
    // Level 100 meets every threshold, so the condition holds exactly for the level tasks. The
    // boundary follows below: for 等级任务_1, level 4 fails and level 5 passes.
    EXPECT_EQ(t.检查任务条件(), levels[i] > 0) << names[i];
    if (levels[i] > 0) {
      DateManager::instance().pm().等级 = levels[i] - 1;
      EXPECT_FALSE(t.检查任务条件()) << names[i];
      DateManager::instance().pm().等级 = levels[i];
      EXPECT_TRUE(t.检查任务条件()) << names[i];
    }
  }
}

TEST_F(TaskListTest, AReportOfTheCurrentTaskLightsTheDotAndIsSaved) {
  TaskManager& tasks = Open();
  std::vector<std::string> toasts;
  // Records each call of the completion hook, to show below that repeating a report does not
  // announce the task again.
  TaskManager::任务完成提示 = [&](const TaskManager::任务& t) { toasts.push_back("任务完成：" + t.描述); };

  Report("基础任务_1");
  EXPECT_EQ(TaskText(tasks), "基础任务_1(完成)\n打开福利界面");
  EXPECT_EQ(RewardText(tasks), "10");
  EXPECT_TRUE(tasks.红点显示());
  // Nothing was saved explicitly in this test, so the stored rows show that the report itself
  // wrote the chain.
  nlohmann::json stored = StoredChain();
  ASSERT_EQ(stored.size(), 14u);
  EXPECT_EQ(stored[0]["名称"], "基础任务_1");
  EXPECT_EQ(stored[0]["是否满足条件"], "完成");
  EXPECT_EQ(stored[1]["是否满足条件"], "未完成");

  Report("基础任务_1");  // opening the welfare panel again
  EXPECT_EQ(toasts, std::vector<std::string>{"任务完成：打开福利界面"}) << "told once, when it became done";
}

TEST_F(TaskListTest, ClaimingPaysBothGoldCountersAndShowsTheNextTask) {
  // A stored profile that the hub has not loaded yet: the claim must add to it, not replace it.
  myPlayerModel profile = saveControl::DefaultProfile();
  profile.金币 = 50;
  profile.playerInfos[2].是否锁定 = false;
  ASSERT_TRUE(SaveFile::Named().Save("player", saveControl::kRecordType, ToJson(profile)));
  TaskManager& tasks = Open();

  // The button can be clicked while the task is undone, so the check for completion lies behind
  // the button and not in whether it can be reached.
  ASSERT_TRUE(Claim()) << UiDriver::lastFailure();
  EXPECT_EQ(tasks.当前, 0) << "an undone task pays nothing";
  EXPECT_EQ(DateManager::instance().pm().金币, 0);

  Report("基础任务_1");
  ASSERT_TRUE(Claim()) << UiDriver::lastFailure();
  EXPECT_EQ(TaskText(tasks), "基础任务_2(未完成)\n打开一次背包界面");
  EXPECT_EQ(RewardText(tasks), "10");
  EXPECT_FALSE(tasks.红点显示());
  // The reward of 10 goes to two separate counters: the attribute record goes from 0 to 10, the
  // profile from 50 to 60.
  EXPECT_EQ(DateManager::instance().pm().金币, 10);
  EXPECT_EQ(saveControl::instance().pm.金币, 60);

  // Closing the file first makes the loads below read what was really written.
  SaveFile::CloseAll();
  PlayerModel record;
  // FromJson returns an error when it fails, so false means that the record was read.
  ASSERT_FALSE(FromJson(SaveFile::Named().Load(DateManager::kKey, DateManager::kRecordType).json, record));
  EXPECT_EQ(record.金币, 10);
  myPlayerModel storedProfile;
  ASSERT_FALSE(FromJson(SaveFile::Named().Load("player", saveControl::kRecordType).json, storedProfile));
  EXPECT_EQ(storedProfile.金币, 60);
  // Asserted before the element at index 2 is used.
  ASSERT_EQ(storedProfile.playerInfos.size(), 5u) << "the rest of the profile is kept";
  EXPECT_FALSE(storedProfile.playerInfos[2].是否锁定) << "the rest of the profile is kept";
  nlohmann::json chain = StoredChain();
  EXPECT_EQ(chain[0]["是否显示"], false);
  EXPECT_EQ(chain[1]["是否显示"], true);
}

TEST_F(TaskListTest, AReportAheadOfTheChainWaitsUntilThatTaskIsCurrent) {
  TaskManager& tasks = Open();
  ClaimUpTo(tasks, 1);
  const std::string before = TaskText(tasks);
  // This is the task at index 3 while index 1 is current, so neither the text nor the dot may
  // change, though its completion is remembered.
  Report("基础任务_3");
  EXPECT_EQ(TaskText(tasks), before);
  EXPECT_FALSE(tasks.红点显示());

  // Reports and claims only the tasks at index 1 and 2, so the completed state seen next can only
  // come from the early report.
  ClaimUpTo(tasks, 3);
  EXPECT_EQ(TaskText(tasks), "基础任务_3(完成)\n打开一次功法界面");
  EXPECT_TRUE(tasks.红点显示()) << "its dot shows at once";
}

TEST_F(TaskListTest, ARecheckLightsALevelTaskOnlyAtItsLevel) {
  TaskManager& tasks = Open();
  // Index 2 is the first level task, which needs level 5; levels 4 and 5 below are the two sides
  // of that boundary.
  ClaimUpTo(tasks, 2);
  ASSERT_EQ(tasks.当前任务()->名称, "等级任务_1");
  DateManager::instance().pm().等级 = 4;
  Recheck();
  EXPECT_FALSE(tasks.红点显示());
  EXPECT_EQ(tasks.当前任务()->是否满足条件, "未完成");
  DateManager::instance().pm().等级 = 5;
  Recheck();
  EXPECT_TRUE(tasks.红点显示());
  EXPECT_EQ(tasks.当前任务()->是否满足条件, "完成");
  EXPECT_EQ(TaskText(tasks), "等级任务_1(完成)\n等级大于等于5级");

  // The panel's own trigger re-checks when the hub starts: a stored level of 10 lights the
  // next level task at once.
  ClaimUpTo(tasks, 4);
  ASSERT_EQ(tasks.当前任务()->名称, "等级任务_10");
  // The level is still 5, below the 10 that this task needs.
  EXPECT_FALSE(tasks.红点显示());
  // No re-check is sent after this change, so the dot seen later comes from the panel's own start.
  // The save is needed because Reopen drops the record in memory.
  DateManager::instance().pm().等级 = 10;
  DateManager::instance().save();
  TaskManager& again = Reopen();
  EXPECT_TRUE(again.红点显示());
  EXPECT_EQ(TaskText(again), "等级任务_10(完成)\n等级大于等于10级");
}

TEST_F(TaskListTest, AClaimedChainStaysHiddenAndIgnoresReports) {
  TaskManager& tasks = Open();
  ClaimUpTo(tasks, 14);
  // One past the last index is how a finished chain is marked; there is then no current task.
  EXPECT_EQ(tasks.当前, 14);
  EXPECT_FALSE(tasks.面板显示());
  EXPECT_EQ(tasks.当前任务(), nullptr);
  // The sum is 162840. It covers the rewards of kind 经验 and 道具 as well: their amounts are also
  // added to the gold counters.
  const int paid = 10 + 10 + 100 + 120 + 200 + 400 + 800 + 1600 + 3200 + 6400 + 10000 + 20000 + 40000 + 80000;
  EXPECT_EQ(DateManager::instance().pm().金币, paid);
  EXPECT_EQ(saveControl::instance().pm.金币, paid);

  TaskManager& again = Reopen();
  EXPECT_EQ(again.当前, 14);
  EXPECT_FALSE(again.面板显示());
  EXPECT_FALSE(UiDriver::ClickPath(kClaimPath)) << "the claim button cannot be reached";

  // Taken before the calls below, to be compared with the file after them.
  const nlohmann::json stored = StoredChain();
  world.log().Clear();
  Report("基础任务_1");
  Recheck();
  // Called directly because the button can no longer be clicked; the method itself has to cope
  // with there being no current task.
  again.领取奖励();
  EXPECT_EQ(StoredChain(), stored) << "nothing changes";
  EXPECT_EQ(DateManager::instance().pm().金币, paid);
  EXPECT_TRUE(world.log().Contains("task report \"基础任务_1\" ignored", LogLevel::Warning));
  EXPECT_TRUE(world.log().Contains("task re-check ignored", LogLevel::Warning));
}

TEST_F(TaskListTest, AReportNamingNoTaskChangesNothing) {
  TaskManager& tasks = Open();
  const nlohmann::json stored = StoredChain();
  Report("基础任务_9");
  // An unknown name is logged as a warning and changes neither the chain in memory nor the stored
  // one.
  EXPECT_TRUE(world.log().Contains("\"基础任务_9\" names no task", LogLevel::Warning));
  EXPECT_EQ(TaskText(tasks), "基础任务_1(未完成)\n打开福利界面");
  EXPECT_EQ(StoredChain(), stored);
  for (const TaskManager::任务& t : tasks.任务列表) EXPECT_EQ(t.是否满足条件, "未完成");
}

TEST_F(TaskListTest, ASecondStartKeepsTheProgress) {
  TaskManager& first = Open();
  ClaimUpTo(first, 1);
  // Completes the task at index 3 while index 1 is current, so the second start must restore both
  // the position and a state further down the chain.
  Report("基础任务_3");
  TaskManager& second = Reopen();
  EXPECT_EQ(second.当前, 1);
  EXPECT_EQ(TaskText(second), "基础任务_2(未完成)\n打开一次背包界面");
  EXPECT_EQ(second.任务列表[3].是否满足条件, "完成");
  EXPECT_EQ(second.任务列表[0].是否显示, false);
  EXPECT_EQ(DateManager::instance().pm().金币, 10) << "the attribute record is read back too";
}

TEST_F(TaskListTest, UnreadableStoredProgressStartsTheChainAfreshAndIsKeptAside) {
  struct Case {
    const char* type;
    const char* json;
  };
  // Each record fails in its own way: a wrong record type, an object where an array belongs, a
  // number as name, a string as flag, and a state that is neither 完成 nor 未完成.
  for (const Case& c :
       {Case{"myPlayerModel", "{}"}, Case{DateManager::kTaskRecordType, R"({"名称": "基础任务_2"})"},
        Case{DateManager::kTaskRecordType, R"([{"名称": 2, "是否显示": true, "是否满足条件": "完成"}])"},
        Case{DateManager::kTaskRecordType,
             R"([{"名称": "基础任务_2", "是否显示": "yes", "是否满足条件": "完成"}])"},
        Case{DateManager::kTaskRecordType,
             R"([{"名称": "基础任务_2", "是否显示": true, "是否满足条件": "maybe"}])"}}) {
    SCOPED_TRACE(c.json);
    // The order matters: the panel goes first, then the file is closed, and only then is the
    // directory removed, so that nothing still uses the file being deleted.
    if (SceneObject* canvas = world.engine().Find("Canvas")) Destroy(*canvas);
    world.Step();
    SaveFile::CloseAll();
    std::filesystem::remove_all(world.dataDir().path());
    // An empty directory for each case means that the row found below cannot be a copy set aside
    // by the previous case.
    std::filesystem::create_directories(world.dataDir().path());
    myPlayerModel profile = saveControl::DefaultProfile();
    profile.金币 = 70;
    ASSERT_TRUE(SaveFile::Named().Save("player", saveControl::kRecordType, ToJson(profile)));
    // Stored under the key that the task list loads, next to a valid profile, to show that one bad
    // record does not cost the other.
    ASSERT_TRUE(SaveFile::Named().Save("task", c.type, c.json));
    // Cleared so that the error found below was logged for this case.
    world.log().Clear();

    TaskManager& tasks = Reopen();
    EXPECT_EQ(tasks.当前, 0);
    EXPECT_EQ(TaskText(tasks), "基础任务_1(未完成)\n打开福利界面");
    EXPECT_TRUE(world.log().Contains("kept as \"task.damaged-", LogLevel::Error));
    // Changes the fresh chain so that it gets written; the 14 rows checked next are then the new
    // chain in place of the bad record.
    Report("基础任务_1");
    EXPECT_EQ(StoredChain().size(), 14u) << "the fresh chain is stored";
    EXPECT_TRUE(SaveFile::Named().Load("player", saveControl::kRecordType).ok())
        << "the profile stays in the file";

    // What was stored is still in the file, under its own key.
    SaveFile::CloseAll();
    // The database is read directly because the key ends in a suffix that the test does not know;
    // the LIKE pattern finds it by its beginning.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((world.dataDir().path() / "SaveFile.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, json FROM records WHERE key LIKE 'task.damaged-%'", -1, &st,
                       nullptr);
    // This also catches a failed prepare, since stepping a null statement does not return
    // SQLITE_ROW.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The column's text belongs to the statement, so it is copied and compared before the
    // statement is finalized.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), c.type);
    // Compared as parsed JSON, so spacing and the order of keys do not matter.
    EXPECT_EQ(nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
              nlohmann::json::parse(c.json));
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

TEST(DateManagerTest, ARunsEndRaisesTheStoredLevelAndKeepsTheRest) {
  struct Case {
    const char* name;
    int runLevel;
    bool restart;  // leave by the pause screen's restart instead of dying
    int expected;
  };
  // The stored level is 3 and the higher of the two wins: a run at level 2 leaves 3, a run at 7
  // stores 7, and one at 9 stores 9.
  for (const Case& c : {Case{"a lower level leaves it", 2, false, 3}, Case{"a death at level 7", 7, false, 7},
                        Case{"a restart at level 9", 9, true, 9}}) {
    SCOPED_TRACE(c.name);
    // Without this the record of the previous case would stay in memory and the one stored below
    // would not be read.
    DateManager::instance().Unload();
    Arena arena;
    arena.StopEnemies();
    PlayerModel stored;
    stored.等级 = 3;
    stored.金币 = 500;
    // Stored only after the arena was built, so the 500 gold survives only if the record is read
    // from the file before the new level is written.
    ASSERT_TRUE(SaveFile::Named().Save(DateManager::kKey, DateManager::kRecordType, ToJson(stored)));

    ExperienceLevelController::instance->currentLevel = c.runLevel;
    if (c.restart) {
      // Pauses first, so that the run is left from the pause screen as a player would leave it.
      UIController::instance->PauseUnpause();
      UIController::instance->Restart();
    } else {
      PlayerHealthController::instance->TakeDamage(100000);
    }
    arena.Step();

    // Makes the check read the file; the copy held in memory is checked separately at the end.
    SaveFile::CloseAll();
    PlayerModel after;
    ASSERT_FALSE(FromJson(SaveFile::Named().Load(DateManager::kKey, DateManager::kRecordType).json, after));
    EXPECT_EQ(after.等级, c.expected);
    EXPECT_EQ(after.金币, 500) << "the record read before the run ended, never an empty one";
    EXPECT_EQ(DateManager::instance().pm().等级, c.expected);
  }
}

TEST(DateManagerTest, CopyPropertiesCopiesTheFieldsOfTheSameNameAndType) {
  PlayerModel source;
  source.金币 = 12;
  source.攻击力 = 7;
  // The two unmatched fields cover both directions: 生命值 exists only in the source and is skipped,
  // 血量 is not taken from the source and keeps its 5.
  source.生命值 = 99;  // the profile has no 生命值
  myPlayerModel destination;
  destination.血量 = 5;
  DateManager::CopyProperties(source, destination);
  EXPECT_EQ(destination.金币, 12);
  EXPECT_EQ(destination.攻击力, 7);
  EXPECT_EQ(destination.血量, 5);
}

}
}
