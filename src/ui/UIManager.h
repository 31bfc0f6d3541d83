#pragma once
// UIManager: the interface canvas "UI/Canvas上中下" with its four layers (下, 中, 上, modal,
// drawn bottom to top) and the panels opened on it, by resource path. Made on first use; the
// canvas and its panels survive scene loads.
//
//   UIManager::instance().ShowPanel<主页>(utlPath::主页, UI_Layer::Modal, [](主页* page) { ... });

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "ui/UI_Layer.h"
#include "ui/basePanel.h"
#include "ui/singleton.h"

class UIManager : public singleton<UIManager> {
 public:
  /// The one manager. Its canvas is made again (and the panel table emptied) when the canvas
  /// is gone, as after the engine that held it was shut down.
  static UIManager& instance();

  /// The open panels by the path they were loaded from.
  std::map<std::string, ember::Ref<basePanel>> panelDic;
  ember::Ref<ember::SceneObject> mid;
  /// The canvas's pointer hit test.
  ember::Ref<ember::CanvasRaycaster> gr;

  /// Opens the panel at resource path `panelName` on `layer` unless it is open (or on its way);
  /// `callback`, when given, gets the panel as a T (null when it is of another class). A panel
  /// that is open, even hidden, is only passed to the callback. The load finishes on a later
  /// frame; a second call while it is pending waits for the same panel.
  template <class T>
  void ShowPanel(const std::string& panelName, UI_Layer layer,
                 std::function<void(T*)> callback = {}) {
    ShowPanelAs(panelName, layer, [callback](basePanel* panel) {
      if (callback) callback(dynamic_cast<T*>(panel));
    }, [](ember::SceneObject& copy) -> basePanel* { return copy.GetComponent<T>(); },
               static_cast<bool>(callback));
  }
  /// The open panel `panelName` as a T; null when there is none or it is of another class.
  template <class T>
  T* GetPanel(const std::string& panelName) const {
    auto found = panelDic.find(panelName);
    return found == panelDic.end() ? nullptr : dynamic_cast<T*>(found->second.get());
  }
  /// Deactivates the open panel `名称`; it stays registered (ShowPanel will not show it again).
  void HidePanel(const std::string& 名称);
  /// Destroys the open panel `名称` and forgets it.
  void DestroyPanel(const std::string& 名称);
  /// Puts an object the caller made on `layer`, filling it, without registering it.
  void AddPanel(UI_Layer layer, ember::SceneObject& tm);

  /// The paths of the open panels whose objects are active, in path order (for the run report).
  std::vector<std::string> OpenPanels() const;
  /// The names of the active objects on each layer, bottom to top, by layer node name.
  std::vector<std::pair<std::string, std::vector<std::string>>> LayerContents() const;
  /// True when the manager exists now (reading instance() would not make it).
  static bool exists();

 private:
  friend class singleton<UIManager>;
  UIManager();
  void BuildCanvas();
  ember::SceneObject* LayerNode(UI_Layer layer) const;
  void ShowPanelAs(const std::string& panelName, UI_Layer layer, std::function<void(basePanel*)> callback,
                   std::function<basePanel*(ember::SceneObject&)> take, bool hasCallback);

  ember::Ref<ember::SceneObject> canvas_;
  ember::Ref<ember::SceneObject> bot;
  ember::Ref<ember::SceneObject> top;
  ember::Ref<ember::SceneObject> modal;
  // Callbacks of ShowPanel calls whose load has not finished, by path.
  std::map<std::string, std::vector<std::function<void(basePanel*)>>> pending_;
  static inline bool made_ = false;
};
