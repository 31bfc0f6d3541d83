#pragma once
// basePanel: a panel of the interface. When it is created it registers every active button,
// image, scroll bar and text label of its object tree by the name of the object that carries
// it, and routes every button press to Click(name), which panels override.
//
//   class 首页 : public basePanel { protected: void Click(const std::string& 名称) override; };

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "ui/singletonMono.h"

class basePanel : public singletonMono<basePanel> {
 public:
  /// The widgets by object name, in hierarchy order within each kind; filled once, at creation.
  std::map<std::string, std::vector<ember::Ref<ember::Component>>> controlDic;

  void Awake() override;

  /// The first widget registered under `controlName` that is a T; null when there is none.
  template <class T>
  T* GetControl(const std::string& controlName) const {
    auto found = controlDic.find(controlName);
    if (found == controlDic.end()) return nullptr;
    for (const auto& widget : found->second)
      if (auto* t = dynamic_cast<T*>(widget.get())) return t;
    return nullptr;
  }

  /// Called by the panels that announce a finished load; does nothing.
  void 面板生成() {}
  /// Closes the panel: through the panel manager when it opened it (so the next ShowPanel
  /// loads it anew), else by destroying its object. Content's close buttons call it.
  void 关闭();

 protected:
  /// A button named `名称` of this panel was pressed. The default writes the name to the log.
  virtual void Click(const std::string& 名称);

  /// The content rule of a panel whose Click acts on buttons by their names: its tree holds a
  /// button named each of `names` (one renamed would be a press that does nothing, and the
  /// thing it did out of reach).
  std::optional<ember::FieldProblem> HasButtons(std::span<const std::string_view> names) const;

  /// Registers every active T of the tree (the panel's own object included), in hierarchy
  /// order; buttons also get a press handler that calls Click with their name.
  template <class T>
  void FinChildControl();

 private:
  void Register(ember::Component& widget, bool isButton);
};
