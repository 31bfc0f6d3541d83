/*
 * Shows the game settings as rows and edits them by keyboard or through the UI actions registered
 * here. Update moves the selection and passes each edit to Change, which alters a copy of the
 * current settings, stores it through GameSettings::Set and calls Refresh. Refresh reads the
 * values back from GameSettings, so the rows show what is stored.
 */
#include "progression/SettingsPanel.h"

#include <algorithm>
#include <string>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "progression/GameSettings.h"

using namespace ember;

EMBER_COMPONENT(SettingsPanel);

namespace {
[[maybe_unused]] const bool templateNeeded =
    Content::AddNeededFile("resources/UI/设置.json", "SettingsPanel::Make");
}

// Returns null, after logging, when there is no current content or the template does not load, so
// callers must check the result.
SceneObject* SettingsPanel::Make(Transform* parent) {
  Content* content = Content::Current();
  SceneObject* panel = content ? content->LoadTemplate("UI/设置") : nullptr;
  if (!panel) {
    Log::Error("the settings panel UI/设置 is missing");
    return nullptr;
  }
  SceneObject& made = Instantiate(*panel, parent);
  made.name = panel->name;
  return &made;
}

namespace {
[[maybe_unused]] const bool actionsRegistered =
    UiActions::Add("MusicDown", &SettingsPanel::MusicDown) &&
    UiActions::Add("MusicUp", &SettingsPanel::MusicUp) &&
    UiActions::Add("EffectsDown", &SettingsPanel::EffectsDown) &&
    UiActions::Add("EffectsUp", &SettingsPanel::EffectsUp) &&
    UiActions::Add("ToggleShake", &SettingsPanel::ToggleShake) &&
    UiActions::Add("ToggleReduceMotion", &SettingsPanel::ToggleReduceMotion) &&
    UiActions::Add("ToggleDamageNumbers", &SettingsPanel::ToggleDamageNumbers) &&
    UiActions::Add("ToggleTidyNumbers", &SettingsPanel::ToggleTidyNumbers) &&
    UiActions::Add("ToggleFrameTime", &SettingsPanel::ToggleFrameTime) &&
    UiActions::Add("Hide", &SettingsPanel::Hide);

const Color kRowColor{0.16f, 0.10f, 0.11f, 0.9f};
const Color kSelectedRowColor{0.55f, 0.24f, 0.14f, 0.95f};
}

void SettingsPanel::OnEnable() {
  openedFrame_ = Time::frameCount;
  selected_ = 0;
  Refresh();
}

void SettingsPanel::Update() {
  // The key that opened the panel (Enter on its button) is not a change.
  if (Time::frameCount == openedFrame_) return;
  // The keyboard works whatever the time scale: the panel opens over a paused run.
  const int was = selected_;
  if (Keyboard::GetKeyDown(Key::Up) || Keyboard::GetKeyDown(Key::W))
    selected_ = (selected_ + RowCount - 1) % RowCount;
  if (Keyboard::GetKeyDown(Key::Down) || Keyboard::GetKeyDown(Key::S)) selected_ = (selected_ + 1) % RowCount;
  // Read after the move, so a change key pressed in the same frame acts on the newly selected row.
  const Row row = static_cast<Row>(selected_);
  if (Keyboard::GetKeyDown(Key::Left) || Keyboard::GetKeyDown(Key::A)) Change(row, -1);
  if (Keyboard::GetKeyDown(Key::Right) || Keyboard::GetKeyDown(Key::D)) Change(row, 1);
  if (Keyboard::GetKeyDown(Key::Enter) || Keyboard::GetKeyDown(Key::Space)) {
    if (row == Close) {
      Hide();
      return;
    }
    // Enter raises a volume and wraps from full to silent, so one key reaches every value.
    if (row == Music || row == Effects) {
      const GameSettings& s = GameSettings::Current();
      const int volume = row == Music ? s.musicVolume : s.effectsVolume;
      // Change multiplies the step by 10, so -10 takes 100 down to 0 in one go, while 1 adds 10.
      Change(row, volume >= 100 ? -10 : 1);
    } else {
      Change(row, 1);
    }
  }
  // Change redraws by itself; this covers a frame that only moved the selection.
  if (selected_ != was) Refresh();
}

void SettingsPanel::Change(Row row, int step) {
  GameSettings s = GameSettings::Current();
  switch (row) {
    case Music:
      s.musicVolume = std::clamp(s.musicVolume + 10 * step, 0, 100);
      break;
    case Effects:
      s.effectsVolume = std::clamp(s.effectsVolume + 10 * step, 0, 100);
      break;
    case Shake:
      // Switches ignore the step: Left and Right both flip them.
      s.screenShake = !s.screenShake;
      break;
    case ReduceMotion:
      s.reduceMotion = !s.reduceMotion;
      break;
    case DamageNumbers:
      s.damageNumbers = !s.damageNumbers;
      break;
    case TidyNumbers:
      s.tidyDamageNumbers = !s.tidyDamageNumbers;
      break;
    case FrameTime:
      s.showFrameTime = !s.showFrameTime;
      break;
    case Close:
    case RowCount:
      // Leaves before Set and Refresh, as these rows hold no setting.
      return;
  }
  GameSettings::Set(s);
  Refresh();
}

void SettingsPanel::Hide() {
  // Hidden, not destroyed: the next activation runs OnEnable, which selects row 0 again and
  // redraws.
  object().SetActive(false);
}

void SettingsPanel::Refresh() {
  const GameSettings& s = GameSettings::Current();
  const auto onOff = [](bool on) { return on ? "开" : "关"; };
  // The position here is the index into valueTexts, so a new setting must take the same place in
  // both.
  const std::string values[] = {std::to_string(s.musicVolume), std::to_string(s.effectsVolume),
                                onOff(s.screenShake),          onOff(s.reduceMotion),
                                onOff(s.damageNumbers),        onOff(s.tidyDamageNumbers),
                                onOff(s.showFrameTime)};
  for (std::size_t i = 0; i < valueTexts.size() && i < std::size(values); ++i)
    if (valueTexts[i] && valueTexts[i]->text != values[i]) valueTexts[i]->SetText(values[i]);
  // A separate loop, as a row without a value, such as Close, can have a backdrop too.
  for (std::size_t i = 0; i < rowBackdrops.size(); ++i)
    if (rowBackdrops[i])
      rowBackdrops[i]->color = static_cast<int>(i) == selected_ ? kSelectedRowColor : kRowColor;
}
