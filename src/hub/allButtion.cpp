/*
 * Lets the player choose a map from a list of buttons and keeps the choice in the profile's 当前地图.
 * Start shows the stored choice and hooks the buttons; a press goes to ButtonClick, which clears
 * the markers, sets one and stores the number read from the button's name. The choice is changed
 * in memory only: nothing in this class saves the profile.
 */
#include "hub/allButtion.h"

#include <charconv>

#include "meta/saveControl.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

using namespace ember;

EMBER_COMPONENT(allButtion);

namespace {

// The child that marks a map button as selected.
constexpr int kMarker = 7;

SceneObject* Marker(const Button& button) {
  const Transform& t = button.transform();
  // Index 7 needs at least eight children, hence the strict comparison.
  return t.childCount() > kMarker ? &t.GetChild(kMarker).object() : nullptr;
}

}

void allButtion::Start() {
  // The profile's map shows as chosen when the panel opens.
  const std::string current = std::to_string(saveControl::instance().pm.当前地图);
  for (const Ref<Button>& button : buttonList) {
    if (!button) continue;
    if (SceneObject* marker = Marker(*button)) marker->SetActive(button->object().name == current);
    // The listener holds its own copy of the Ref, because the loop variable is gone by the time of
    // a click.
    button->onClick.AddListener([this, target = button] {
      if (target) ButtonClick(*target);
    }, this);
  }
}

void allButtion::ButtonClick(Button& button) {
  for (const Ref<Button>& each : buttonList)
    if (each)
      if (SceneObject* marker = Marker(*each)) marker->SetActive(false);
  SceneObject* marker = Marker(button);
  if (!marker) {
    saveControl::instance().pm.当前地图 = 0;
    return;
  }
  marker->SetActive(true);
  const std::string& name = button.object().name;
  int map = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), map);
  // Both tests are needed: from_chars reads "3b" as 3 without an error, and only the end pointer
  // shows that text was left over.
  if (error != std::errc() || end != name.data() + name.size()) {
    Log::Error("allButtion: the map button " + button.object().Path() + " is not named by a map number");
    return;
  }
  saveControl::instance().pm.当前地图 = map;
}
