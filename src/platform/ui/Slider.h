#pragma once
// Slider: a value between minValue and maxValue, shown by a fill and a handle and set by
// dragging along it.
//
// The slider keeps its parts in step with the value (normalized n = 0 ... 1): the fill's anchors
// span 0 ... n along the direction (or, for a Filled image, its fillAmount is n) and the
// handle's anchors sit at n. A press or drag sets the value from the pointer's place along the
// handle's parent rectangle (the fill's parent without a handle, the slider's own rectangle
// without either).

#include "platform/content/Limits.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ember {

class Slider : public Selectable {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SlideDirection direction = SlideDirection::LeftToRight;
  /// Runs with the new value whenever it changes (not for SetValueWithoutNotify).
  UiEvent<float> onValueChanged;

  template <class V>
  void Reflect(V& v) {
    Selectable::Reflect(v);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("direction", direction);
    v("minValue", minValue_, Between(-1e9, 1e9));
    v("maxValue", maxValue_, Between(-1e9, 1e9));
    v("wholeNumbers", wholeNumbers_);
    v("value", value_, Between(-1e9, 1e9));
    v("onValueChanged", onValueChanged);
  }
  /// Each call of onValueChanged names an action of its target.
  std::optional<FieldProblem> CheckPlaced() const { return CheckCalls(onValueChanged.calls, "onValueChanged"); }

  void OnEnable() override;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  /// The limits and the rounding apply to the value at once (and may notify).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);

  /// Always inside minValue ... maxValue (rounded when wholeNumbers).
  float value() const { return Clamped(value_); }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// The value as a fraction of the range: 0 at minValue, 1 at maxValue (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event, bool over) override;
  bool WantsDragOver() const override { return false; }

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(glm::vec2 canvasPoint);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}
