#pragma once
// The settings panel (the template "UI/设置"): one row per setting, changed by its buttons or
// from the keyboard (up and down pick a row, left and right or Enter change it). Every change
// is in force and stored at once.

#include <cstdint>
#include <vector>

#include "platform/core/SceneObject.h"

namespace ember {
class Image;
class Text;
}

class SettingsPanel : public ember::Component {
 public:
  /// The rows in order, ending with the close button's row.
  enum Row { Music, Effects, Shake, ReduceMotion, DamageNumbers, TidyNumbers, FrameTime, Close, RowCount };

  /// Each row's backdrop (lit for the row the keyboard is on) and the text showing its value
  /// (none for Close).
  std::vector<ember::Ref<ember::Image>> rowBackdrops;
  std::vector<ember::Ref<ember::Text>> valueTexts;

  /// A new settings panel from the template "UI/设置" under `parent` (the scene's root when
  /// null); null, with an error in the log, when the content has no such template.
  static ember::SceneObject* Make(ember::Transform* parent = nullptr);

  void OnEnable() override;
  void Update() override;

  /// Changes the setting of `row`: a volume by `step` tenths (a flag flips whatever the sign).
  void Change(Row row, int step);
  void Hide();
  int selectedRow() const { return selected_; }

  void MusicDown() { Change(Music, -1); }
  void MusicUp() { Change(Music, 1); }
  void EffectsDown() { Change(Effects, -1); }
  void EffectsUp() { Change(Effects, 1); }
  void ToggleShake() { Change(Shake, 1); }
  void ToggleReduceMotion() { Change(ReduceMotion, 1); }
  void ToggleDamageNumbers() { Change(DamageNumbers, 1); }
  void ToggleTidyNumbers() { Change(TidyNumbers, 1); }
  void ToggleFrameTime() { Change(FrameTime, 1); }

  template <class V>
  void Reflect(V& v) {
    v("rowBackdrops", rowBackdrops);
    v("valueTexts", valueTexts);
  }

 private:
  void Refresh();
  int selected_ = 0;
  std::int64_t openedFrame_ = -1;
};
