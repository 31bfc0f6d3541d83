/*
 * Builds a panel's widget map on Awake and handles its presses and closing. Each FinChildControl
 * pass collects one kind of widget and hands the enabled ones to Register, which files them in
 * controlDic and ties buttons to Click. HasButtons searches the object tree itself, so it does not
 * depend on Awake having filled the map.
 */
#include "ui/basePanel.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "ui/UIManager.h"

using namespace ember;

EMBER_COMPONENT(basePanel);

namespace {
[[maybe_unused]] const bool registered = UiActions::Add("关闭", &basePanel::关闭);
}

void basePanel::Awake() {
  // The order of these passes sets the order within one name's list: an object carrying both a
  // Button and an Image lists the Button first.
  FinChildControl<Button>();
  FinChildControl<Image>();
  FinChildControl<Scrollbar>();
  FinChildControl<Text>();
}

void basePanel::Click(const std::string& 名称) {
  Log::Info(名称);
}

std::optional<FieldProblem> basePanel::HasButtons(std::span<const std::string_view> names) const {
  std::vector<Button*> buttons;
  object().GetComponentsInChildren<Button>(buttons, true);
  for (std::string_view name : names)
    if (std::none_of(buttons.begin(), buttons.end(), [&](const Button* b) { return b->object().name == name; }))
      return FieldProblem{"", "the panel has a button named \"" + std::string(name) + "\", which its code acts on"};
  return std::nullopt;
}

template <class T>
void basePanel::FinChildControl() {
  std::vector<T*> found;
  object().GetComponentsInChildren<T>(found);
  for (T* widget : found)
    if (widget->enabled()) Register(*widget, std::is_same_v<T, Button>);
}

void basePanel::Register(Component& widget, bool isButton) {
  std::string objName = widget.object().name;
  controlDic[objName].push_back(Ref<Component>(&widget));
  if (!isButton) return;
  // The name is taken now: renaming the object later does not change what Click receives.
  static_cast<Button&>(widget).onClick.AddListener([this, objName] { Click(objName); }, this);
}

void basePanel::关闭() {
  // Asking exists() first matters, as instance() would create a manager just to close a panel.
  if (UIManager::exists()) {
    UIManager& ui = UIManager::instance();
    for (const auto& [path, panel] : ui.panelDic)
      if (panel.get() == this) {
        // `path` refers to a key inside panelDic, so the call gets its own copy, and the loop is
        // left at once because the map may have changed under it.
        ui.DestroyPanel(std::string(path));
        return;
      }
  }
  Destroy(object());
}
