/*
 * Reduces the state of the interface to one short path and records when it changes. Current asks
 * from the top layer down and returns at the first hit: dialogs, modal windows, interface panels,
 * then the screens of the hub or the arena. Sample stores that answer only when it differs from
 * the last one kept.
 */
#include "app/ScreenTrail.h"

#include "hub/characterSelect.h"
#include "platform/core/Engine.h"
#include "progression/UIController.h"
#include "ui/ModalWindow.h"
#include "ui/UIManager.h"
#include "ui/utlPath.h"

namespace app {
namespace {

bool Shows(const ember::Ref<ember::SceneObject>& object) {
  return object && object->activeInHierarchy();
}

// An empty answer means there is no characterSelect, and Current then asks ArenaScreen. 首页 is
// tested first, so it wins when 地图选择 is active too.
std::string HubScreen() {
  characterSelect* heroes = characterSelect::instance.get();
  if (!heroes) return "";
  if (ember::SceneObject* home = ember::Find("Canvas/首页"); home && home->activeInHierarchy()) return "首页";
  if (Shows(heroes->地图选择)) return "地图选择";
  return "人物选择";
}

// The order decides when several are active: a pause over an open level-up panel reads 暂停.
std::string ArenaScreen() {
  UIController* ui = UIController::instance.get();
  if (!ui) return "";
  if (Shows(ui->levelEndScreen)) return "结束";
  if (Shows(ui->pauseScreen)) return "暂停";
  if (Shows(ui->levelUpPanel)) return "升级";
  return "战斗";
}

}

std::string ScreenTrail::Current() {
  if (!ember::Engine::Exists()) return "";
  std::string screen = ember::Engine::Current().activeScene().name();
  // The advert and the store's dialogs sit above every canvas.
  for (const char* dialog : {"广告", "防沉迷验证", "商店登录"})
    if (ember::Find(dialog)) return screen + "/" + dialog;
  std::vector<ModalWindowShown> open = ModalWindowBase::openWindows();
  if (!open.empty()) return screen + "/" + (open.back().header.empty() ? open.back().className : open.back().header);
  if (UIManager::exists()) {
    // The topmost panel on the interface canvas, by its object's name without "(Clone)".
    auto layers = UIManager::instance().LayerContents();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
      if (layer->second.empty()) continue;
      std::string name = layer->second.back();
      if (std::size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
      return screen + "/" + name;
    }
  }
  std::string inner = HubScreen();
  if (inner.empty()) inner = ArenaScreen();
  return inner.empty() ? screen : screen + "/" + inner;
}

void ScreenTrail::Sample() {
  if (screens_.size() >= kMaxScreens) return;
  std::string now = Current();
  // Only the last entry is compared, so going from A to B and back lists A, B, A.
  if (!now.empty() && (screens_.empty() || screens_.back() != now)) screens_.push_back(std::move(now));
}

}
