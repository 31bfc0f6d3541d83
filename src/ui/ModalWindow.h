#pragma once
// Modal windows: message boxes, prompts and input dialogs. A window is a copy of its class's
// template "Modal Windows/<class name>", configured through chained setters, shown, and
// destroyed 1 s after it closes (its hide animation ends within that time):
//
//   SimpleModalWindow::Create(false)->SetHeader("提示").SetNoImageBody("英雄未解锁").Show();
//
// A window shown without buttons gets one, "好滴", that closes it; every button closes its
// window after its action. An ignorable window also closes on its close button, a press on its
// backdrop and the Escape key; a window that is not ignorable hides its close button and
// ignores the other two.
//
// ModalWindowBase holds what every window class shares; ModalWindow<T> adds the setters that
// return T and the template cache of class T. Templates draw on a canvas of their own above
// every other screen (kModalSortingOrder).

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animation.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UI.h"
#include "ui/ModalWindowButton.h"

/// The sorting order of the window templates' canvases: above the arena's canvases and the
/// panel layers, which stay below it.
inline constexpr int kModalSortingOrder = 30000;

/// A window as the run report tells it.
struct ModalWindowShown {
  std::string className;
  std::string header;
  std::string body;
  std::vector<std::string> buttons;
};

class ModalWindowBase : public ember::Component {
 public:
  static constexpr const char* BUTTONS_PATH = "Buttons/Button_";
  static constexpr const char* kFolder = "Modal Windows/";

  template <class V>
  void Reflect(V& v) {
    v("animator", animator);
    v("headerText", headerText);
    v("bodyText", bodyText);
    v("noImageBodyText", noImageBodyText);
    v("closeButton", closeButton);
    v("backgroundButton", backgroundButton);
    v("buttonsRoot", buttonsRoot);
    v("有图标", 有图标);
    v("无图标", 无图标);
    v("背景", 背景);
  }

  /// The group with an image holds a child "Image" with an Image, which OpenImage shows.
  std::optional<ember::FieldProblem> CheckPlaced() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  bool Ignorable() const { return ignorable; }
  /// The Animator's bool "Visible": true from Show, false from Close.
  bool Visible() const;
  void SetVisible(bool value);

  /// If ignorable, closes the window (the backdrop's and the close button's press).
  void UI_IgnorePopup();
  /// Closes the window (every window button's press, after its action).
  void ButtonPressedCallback(ModalWindowButton& modalWindowButton);

  /// The class name of the window (its template's name).
  virtual const char* className() const = 0;
  /// The window as shown: header, body of the group in use, button captions.
  ModalWindowShown Describe() const;

  /// Every window shown in this process, in the order of their Show.
  static const std::vector<ModalWindowShown>& shownWindows();
  /// The windows shown and not closed yet, oldest first.
  static std::vector<ModalWindowShown> openWindows();
  /// Forgets the windows shown so far (a new run report).
  static void ClearShownWindows();

 protected:
  void SetIgnorable(bool value);
  void SetHeaderText(const std::string& text);
  void SetBodyText(const std::string& text);
  void SetNoImageBodyText(const std::string& text);
  void SetBgSprite(const std::string& path);
  void OpenImage(bool open, const std::string& path);
  /// Adds a copy of `buttonTemplate` as the last button and spreads the buttons over the row.
  void AddButtonFrom(ModalWindowButton* buttonTemplate, const std::string& text, std::function<void()> action,
                     ModalButtonType type);
  virtual void OnBeforeShow();
  /// Escape closes an ignorable window.
  void CheckIgnorableForClose();
  void ShowWindow();
  void CloseWindow();
  bool hasButtonsRoot() const { return static_cast<bool>(buttonsRoot); }

  ember::Ref<ember::Animator> animator;
  ember::Ref<ember::Text> headerText;
  ember::Ref<ember::Text> bodyText;
  ember::Ref<ember::Text> noImageBodyText;
  ember::Ref<ember::Button> closeButton;
  ember::Ref<ember::Button> backgroundButton;
  ember::Ref<ember::SceneObject> buttonsRoot;
  ember::Ref<ember::SceneObject> 有图标;
  ember::Ref<ember::SceneObject> 无图标;
  ember::Ref<ember::Image> 背景;
  std::vector<ember::Ref<ModalWindowButton>> buttons;
  bool ignorable = false;
  /// Set by Create: only a window made by Create closes on Escape.
  bool created_ = false;

 private:
  void LayOutButtons();
  bool open_ = false;
  float buttonWidth_ = 360.0f;  // of the last button template used
};

template <class T>
class ModalWindow : public ModalWindowBase {
 public:
  /// A new window of class T, copied at the top level of the active scene from its template
  /// and named after the class; not shown yet. Null, with an error logged, when the template
  /// is missing.
  static T* Create(bool ignorable) {
    const std::string name = T::kClassName;
    T* windowTemplate = GetModalWindowResource<T>(name);
    if (!windowTemplate) {
      ember::Log::Error(std::string("no modal window template \"") + kFolder + name + "\"");
      return nullptr;
    }
    T& window = ember::Instantiate(*windowTemplate);
    window.object().name = name;
    window.SetIgnorable(ignorable);
    window.Instance = &window;
    window.created_ = true;
    return &window;
  }

  /// The component ResType of the template at "Modal Windows/" + `path`, through the cache of
  /// class T (each window class has its own). Null when there is none; a path cached as
  /// another kind yields null too.
  template <class ResType>
  static ResType* GetModalWindowResource(const std::string& path) {
    const std::string key = kFolder + path;
    if (auto it = resourcesCache.find(key); it != resourcesCache.end()) {
      if (ember::Component* cached = it->second.get()) return dynamic_cast<ResType*>(cached);
      resourcesCache.erase(it);  // its engine is gone: read it again
    }
    ember::Content* content = ember::Content::Current();
    ember::SceneObject* found = content ? content->LoadTemplate(key) : nullptr;
    ResType* component = found ? found->GetComponent<ResType>() : nullptr;
    if (component) resourcesCache[key] = ember::Ref<ember::Component>(component);
    return component;
  }
  /// The paths in class T's template cache whose templates are alive (for tests).
  static std::vector<std::string> cachedPaths() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : resourcesCache)
      if (value) keys.push_back(key);
    return keys;
  }

  const char* className() const override { return T::kClassName; }

  T& SetHeader(const std::string& text) {
    SetHeaderText(text);
    return self();
  }
  T& SetBody(const std::string& text) {
    SetBodyText(text);
    return self();
  }
  T& SetNoImageBody(const std::string& text) {
    SetNoImageBodyText(text);
    return self();
  }
  /// The background picture: the sprite at `path`, through the resource cache.
  T& SetBg(const std::string& path) {
    SetBgSprite(path);
    return self();
  }
  /// Shows the group with the image (its child "Image" showing the sprite at `path`) when
  /// `open`, else the group without.
  T& openImage(bool open, const std::string& path) {
    OpenImage(open, path);
    return self();
  }
  /// Adds a button of `type` with caption `text`; its press runs `action`, then closes the
  /// window. Nothing happens for a window without a button row; a missing button template is
  /// logged as an error.
  T& AddButton(const std::string& text, std::function<void()> action = {},
               ModalButtonType type = ModalButtonType::Normal) {
    if (!hasButtonsRoot()) return self();
    const std::string path = std::string(BUTTONS_PATH) + EnumNamesOf(type)[static_cast<int>(type)];
    ModalWindowButton* buttonTemplate = GetModalWindowResource<ModalWindowButton>(path);
    if (!buttonTemplate) {
      ember::Log::Error(std::string("no modal window button template \"") + kFolder + path + "\"");
      return self();
    }
    AddButtonFrom(buttonTemplate, text, std::move(action), type);
    return self();
  }
  /// Plays the show animation and puts the window above the other windows.
  virtual T& Show() {
    ShowWindow();
    return self();
  }
  /// Plays the hide animation; the window's object goes 1 s later. Closing twice only
  /// schedules the destruction again.
  T& Close() {
    CloseWindow();
    return self();
  }

 protected:
  void OnBeforeShow() override {
    if (buttons.empty()) AddButton("好滴", {}, ModalButtonType::Normal);
  }
  T& self() { return static_cast<T&>(*this); }

  /// The window itself, set by Create.
  T* Instance = nullptr;

 private:
  static inline std::unordered_map<std::string, ember::Ref<ember::Component>> resourcesCache;
};
