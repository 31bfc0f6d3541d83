/*
 * Keeps one canvas with four layers and the panels loaded onto it. Each call to instance builds
 * the canvas when its reference is empty, so the layers are looked up before a panel is placed.
 * ShowPanelAs answers a request from the table of open panels, joins a load already pending, or
 * starts a new one. When a load completes, the panel is put on its layer, passed to the waiting
 * callbacks and then entered in the table.
 */
#include "ui/UIManager.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "ui/resourceController.h"

using namespace ember;

namespace {
// The panel layers, bottom to top, that BuildCanvas finds under the canvas by name.
constexpr const char* kLayers[] = {"下", "中", "上", "modal"};

// What BuildCanvas takes from the canvas: the pointer's raycaster on its root, and the layers.
std::string CanvasProblem(const SceneObject& root) {
  // An empty string means no problem; otherwise the first problem found is returned.
  if (std::string problem = Content::RootHas<CanvasRaycaster>()(root); !problem.empty()) return problem;
  for (const char* layer : kLayers)
    if (!root.transform().Find(layer)) return std::string("it has no layer \"") + layer + "\"";
  return {};
}

[[maybe_unused]] const bool templatesNeeded =
    Content::AddNeededFile("resources/UI/Canvas上中下.json", "UIManager", CanvasProblem) &&
    Content::AddNeededFile("resources/UI/EventSystem.json", "UIManager");
}

UIManager& UIManager::instance() {
  UIManager& manager = singleton<UIManager>::instance();
  made_ = true;
  if (!manager.canvas_) manager.BuildCanvas();
  return manager;
}

bool UIManager::exists() {
  // The flag is set by instance() and not cleared afterwards, so it tells that the manager was
  // made, not that its canvas is alive.
  return made_;
}

UIManager::UIManager() = default;

void UIManager::BuildCanvas() {
  // Panels and waiting callbacks recorded for an earlier canvas do not belong to the new one, so
  // both tables start empty.
  panelDic.clear();
  pending_.clear();
  SceneObject* canvas = resourceController::instance().Load<SceneObject>("UI/Canvas上中下");
  if (!canvas) {
    Log::Error("UIManager: the resource store has no canvas \"UI/Canvas上中下\"");
    return;
  }
  canvas->name = "Canvas上中下";  // one of its kind: its path names it without "(Clone)"
  canvas_ = Ref<SceneObject>(canvas);
  gr = Ref<CanvasRaycaster>(canvas->GetComponent<CanvasRaycaster>());
  KeepAcrossScenes(*canvas);
  // A missing layer is logged and leaves an empty reference; LayerNode then yields null and
  // AddPanel reports it.
  auto child = [&](const char* name) {
    Transform* found = canvas->transform().Find(name);
    if (!found) Log::Error(std::string("UIManager: the canvas has no layer \"") + name + "\"");
    return Ref<SceneObject>(found ? &found->object() : nullptr);
  };
  bot = child(kLayers[0]);
  mid = child(kLayers[1]);
  top = child(kLayers[2]);
  modal = child(kLayers[3]);
  if (SceneObject* events = resourceController::instance().Load<SceneObject>("UI/EventSystem")) {
    events->name = "EventSystem";
    KeepAcrossScenes(*events);
  }
  else
    Log::Error("UIManager: the resource store has no \"UI/EventSystem\"");
}

SceneObject* UIManager::LayerNode(UI_Layer layer) const {
  switch (layer) {
    case UI_Layer::Modal: return modal.get();
    case UI_Layer::Top: return top.get();
    case UI_Layer::Mid: return mid.get();
    // Any value other than the three above goes to the bottom layer.
    default: return bot.get();
  }
}

void UIManager::ShowPanelAs(const std::string& panelName, UI_Layer layer,
                            std::function<void(basePanel*)> callback,
                            std::function<basePanel*(SceneObject&)> take, bool hasCallback) {
  if (auto open = panelDic.find(panelName); open != panelDic.end()) {
    if (open->second) {
      if (hasCallback) callback(open->second.get());
      return;
    }
    panelDic.erase(open);  // destroyed by someone else: load it anew
  }
  // A load on its way: this call waits for the same panel.
  if (auto waiting = pending_.find(panelName); waiting != pending_.end()) {
    if (hasCallback) waiting->second.push_back(std::move(callback));
    return;
  }
  // The entry is created even without a callback, because its presence is what marks the load as
  // pending. The layer and class of this first call apply; a waiting caller whose class does not
  // match gets null from the cast in ShowPanel.
  auto& callbacks = pending_[panelName];
  if (hasCallback) callbacks.push_back(std::move(callback));
  resourceController::instance().LoadAsync<SceneObject>(panelName, [this, panelName, layer, take](SceneObject* copy) {
    // Taken out before the result is checked, so a failed load leaves nothing pending and a later
    // ShowPanel tries again. On such a failure the waiting callbacks are dropped without being
    // called.
    std::vector<std::function<void(basePanel*)>> waiting = std::move(pending_[panelName]);
    pending_.erase(panelName);
    if (!copy) {
      Log::Error("UIManager: no panel \"" + panelName + "\" in the resource store");
      return;
    }
    AddPanel(layer, *copy);
    basePanel* panel = take(*copy);
    if (!panel) Log::Error("UIManager: the panel \"" + panelName + "\" has no panel component of the class asked for");
    for (auto& call : waiting) call(panel);
    if (panel) panelDic[panelName] = Ref<basePanel>(panel);
  });
}

void UIManager::HidePanel(const std::string& 名称) {
  auto found = panelDic.find(名称);
  if (found != panelDic.end() && found->second) found->second->object().SetActive(false);
}

// The entry goes even when its panel is already gone, and an unknown path does nothing. A load
// still pending is not touched.
void UIManager::DestroyPanel(const std::string& 名称) {
  auto found = panelDic.find(名称);
  if (found == panelDic.end()) return;
  if (found->second) Destroy(found->second->object());
  panelDic.erase(found);
}

void UIManager::AddPanel(UI_Layer layer, SceneObject& tm) {
  SceneObject* node = LayerNode(layer);
  if (!node) {
    Log::Error("UIManager: no layer node to place \"" + tm.name + "\" on");
    return;
  }
  tm.transform().SetParent(&node->transform(), false);
  tm.transform().SetLocalPosition(glm::vec3(0.0f));
  tm.transform().SetLocalScale(glm::vec3(1.0f));
  if (auto* rect = tm.GetComponent<RectTransform>()) {
    // Zero offsets put the rect's edges on its anchors, so a panel with stretched anchors fills
    // the layer.
    rect->SetOffsetMin(glm::vec2(0.0f));
    rect->SetOffsetMax(glm::vec2(0.0f));
  }
}

// A panel under an inactive parent is left out too, as is one hidden by HidePanel, though both
// stay in the table.
std::vector<std::string> UIManager::OpenPanels() const {
  std::vector<std::string> open;
  for (const auto& [path, panel] : panelDic)
    if (panel && panel->object().activeInHierarchy()) open.push_back(path);
  return open;
}

// Reads the layer nodes rather than the panel table, so objects placed through AddPanel alone are
// named too. A layer that was not found is skipped, which can leave fewer than four entries.
std::vector<std::pair<std::string, std::vector<std::string>>> UIManager::LayerContents() const {
  std::vector<std::pair<std::string, std::vector<std::string>>> layers;
  for (const Ref<SceneObject>& node : {bot, mid, top, modal}) {
    if (!node) continue;
    std::vector<std::string> names;
    const Transform& t = node->transform();
    for (int i = 0; i < t.childCount(); ++i)
      if (t.GetChild(i).object().activeSelf()) names.push_back(t.GetChild(i).object().name);
    layers.emplace_back(node->name, std::move(names));
  }
  return layers;
}
