/*
 * Start puts up a name prompt whose answer goes to NameGiven, which stores it, refreshes the hub
 * and closes the panel. StoredName is the way back: it reads the same key and type and turns a
 * failed load or parse into an empty string. NameGiven must save before it refreshes, because the
 * hub's Refresh gets its text from StoredName.
 */
#include "hub/主页.h"

#include <nlohmann/json.hpp>

#include "hub/大厅.h"
#include "meta/DateManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "ui/InputModalWindow.h"
#include "ui/UIManager.h"
#include "ui/resourceController.h"
#include "ui/utlPath.h"

using namespace ember;

EMBER_COMPONENT(主页);

namespace {
constexpr const char* kNameType = "string";
}

std::string 主页::StoredName() {
  LoadResult loaded = SaveFile::Named().Load(kNameKey, kNameType);
  if (loaded.status != LoadStatus::Ok) return "";
  try {
    // The record is JSON text, so the name A is stored with quotes around it; parsing takes them
    // off again.
    auto value = nlohmann::json::parse(loaded.json);
    return value.is_string() ? value.get<std::string>() : "";
  } catch (const nlohmann::json::exception&) {
    return "";
  }
}

void 主页::Start() {
  InputModalWindow* window = InputModalWindow::Create(false);
  if (!window) return;
  window->SetHeader("输入大名");
  // Shown without the image, so that the line is seen.
  window->SetNoImageBody("你输入的名字将影响剑的颜值");
  window->SetInputField([self = Ref<主页>(this)](const std::string& name) {
    if (self) self->NameGiven(name);
  }, "", "输这里");
  window->Show();
}

void 主页::NameGiven(const std::string& name) {
  // An empty answer writes nothing, so a name stored earlier stays.
  if (!name.empty()) SaveFile::Named().Save(kNameKey, kNameType, nlohmann::json(name).dump());
  // The record stored now makes the next visit a returning player's.
  DateManager::instance().save();
  if (auto* hub = FindObjectOfType<大厅>()) hub->Refresh();
  resourceController::instance().LoadAsync<SceneObject>(utlPath::剑, [self = Ref<主页>(this)](SceneObject*) {
    if (self) self->面板生成();
  });
  UIManager::instance().DestroyPanel(utlPath::主页);
}
