#include "hub/大厅.h"

#include "hub/ChatManager.h"
#include "hub/MainMenu.h"
#include "hub/主页.h"
#include "hub/功法.h"
#include "hub/地图面板.h"
#include "hub/背包.h"
#include "meta/TaskManager.h"
#include "meta/saveControl.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Keyboard.h"
#include "platform/ui/Text.h"
#include "progression/SettingsPanel.h"
#include "ui/ToastModalWindow.h"
#include "ui/UIManager.h"
#include "ui/utlPath.h"

using namespace ember;

namespace {
// The panels the hub's buttons open, and the home page's, each with the panel class the hub
// takes from it.
template <class Panel>
bool PanelNeeded(const std::string& panel) {
  return Content::AddNeededTemplate<Panel>("resources/" + panel + ".json", "the hub");
}
[[maybe_unused]] const bool panelsNeeded =
    PanelNeeded<背包>(utlPath::Inventory) && PanelNeeded<功法>(utlPath::技能) &&
    PanelNeeded<ChatManager>(utlPath::聊天室) && PanelNeeded<地图面板>(utlPath::秘境) &&
    PanelNeeded<basePanel>(utlPath::商店) && PanelNeeded<basePanel>(utlPath::福利) && PanelNeeded<主页>(utlPath::主页);
}

EMBER_COMPONENT(大厅);

void 大厅::Awake() {
  basePanel::Awake();
  // A task done in the hub is told in a toast that goes by itself.
  TaskManager::任务完成提示 = [](const TaskManager::任务& task) {
    if (auto* toast = ToastModalWindow::Create(true))
      toast->SetHeader("任务完成").SetNoImageBody("任务完成：" + task.描述).SetDelay(2.0f).Show();
  };
}

void 大厅::OnDestroy() {
  TaskManager::任务完成提示 = nullptr;
  // The panel sits on the interface canvas, which outlives the hub.
  if (settings_) Destroy(*settings_);
}

void 大厅::Start() {
  Refresh();
}

void 大厅::Refresh() {
  if (!名字文本) return;
  std::string name = 主页::StoredName();
  名字文本->text = name.empty() ? "无名侠客" : name;
}

void 大厅::Update() {
  if (settings_ && settings_->activeSelf() &&
      (Keyboard::GetKeyDown(Key::Escape) || Gamepad::GetButtonDown(GamepadButton::Start)))
    settings_->SetActive(false);
  int gold = saveControl::instance().pm.金币;
  if (gold == shownGold_ || !金币文本) return;
  shownGold_ = gold;
  金币文本->text = std::to_string(gold);
}

void 大厅::OpenSettings() {
  if (!settings_) {
    settings_ = SettingsPanel::Make();
    if (!settings_) return;
    UIManager::instance().AddPanel(UI_Layer::Top, *settings_);
  }
  settings_->SetActive(true);
}

std::optional<FieldProblem> 大厅::CheckPlaced() const {
  // The bar's buttons; the maps (秘境) are reached through the hero screen.
  static constexpr std::string_view kButtons[] = {"背包", "功法", "聊天", "商店", "福利", "设置", "退出"};
  return HasButtons(kButtons);
}

void 大厅::Click(const std::string& 名称) {
  UIManager& ui = UIManager::instance();
  if (名称 == "背包")
    ui.ShowPanel<背包>(utlPath::Inventory, UI_Layer::Top);
  else if (名称 == "功法")
    ui.ShowPanel<功法>(utlPath::技能, UI_Layer::Top);
  else if (名称 == "聊天")
    ui.ShowPanel<ChatManager>(utlPath::聊天室, UI_Layer::Top);
  else if (名称 == "秘境")
    ui.ShowPanel<地图面板>(utlPath::秘境, UI_Layer::Mid);
  else if (名称 == "商店")
    ui.ShowPanel<basePanel>(utlPath::商店, UI_Layer::Top);
  else if (名称 == "福利")
    ui.ShowPanel<basePanel>(utlPath::福利, UI_Layer::Top);
  else if (名称 == "设置")
    OpenSettings();
  else if (名称 == "退出")
    MainMenu::Quit();
  else
    basePanel::Click(名称);
}
