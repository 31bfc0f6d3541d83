#pragma once
// Scrollbar: a handle of `size` (a fraction of the track) that slides along the track; `value`
// 0 ... 1 says where. The handle's anchors span value * (1 - size) ... that + size along the
// direction of its parent (the track). A press or drag centres the handle on the pointer.

#include "platform/content/Limits.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ember {

class Scrollbar : public Selectable {
 public:
  Ref<RectTransform> handleRect;
  SlideDirection direction = SlideDirection::LeftToRight;
  UiEvent<float> onValueChanged;

  template <class V>
  void Reflect(V& v) {
    Selectable::Reflect(v);
    v("handleRect", handleRect);
    v("direction", direction);
    v("value", value_, Between(0, 1));
    v("size", size_, Between(0, 1));
    v("onValueChanged", onValueChanged);
  }
  /// Each call of onValueChanged names an action of its target.
  std::optional<FieldProblem> CheckPlaced() const { return CheckCalls(onValueChanged.calls, "onValueChanged"); }

  void OnEnable() override;

  /// 0 ... 1.
  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The handle's length as a fraction of the track, 0 ... 1.
  float size() const;
  void SetSize(float s);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event, bool over) override;
  bool WantsDragOver() const override { return false; }

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(glm::vec2 canvasPoint);

  float value_ = 0.0f;
  float size_ = 0.2f;
};

}
