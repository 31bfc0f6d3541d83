/*
 * Turns each hit into an on-screen number, either by adding it to a recent one or by showing a
 * widget taken from the idle list. Two queues carry the state: idle widgets wait in one, and the
 * other remembers the order of showing. An entry there can outlive its showing, so it is checked
 * against the widget's serial before use.
 */
#include "weapons/DamageNumberController.h"

#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/GameSettings.h"
#include "weapons/DamageNumber.h"

using namespace ember;

EMBER_COMPONENT(DamageNumberController);

void DamageNumberController::Awake() {
  instance = this;
}

namespace {
// False once the widget is destroyed, inactive or shown again under a newer serial, so an old
// entry cannot touch a reused number.
bool Showing(const std::pair<Ref<DamageNumber>, std::uint32_t>& entry) {
  const DamageNumber* n = entry.first.get();
  return n && n->object().activeSelf() && n->serial() == entry.second;
}
}

void DamageNumberController::SpawnDamage(float damageAmount, glm::vec3 location, bool 是否红色,
                                         const void* target) {
  const GameSettings& settings = GameSettings::Current();
  if (!settings.damageNumbers) return;
  if (settings.tidyDamageNumbers) {
    // The newest numbers are at the back; look back only as far as the merge window reaches.
    if (target)
      for (std::size_t i = shownOrder_.size(); i-- > 0;) {
        const auto& entry = shownOrder_[i];
        if (!Showing(entry)) continue;
        DamageNumber& n = *entry.first;
        if (n.age() > kMergeSeconds) break;
        if (n.source() == target && n.red() == 是否红色) {
          n.Add(damageAmount);
          return;
        }
      }
    // At 150 shown, one retires and the new number makes it 150 again; stale entries are popped
    // without lowering the count.
    while (shown_ >= kTidyCap && !shownOrder_.empty()) {
      auto entry = shownOrder_.pop_front();
      if (Showing(entry)) PlaceInPool(*entry.first);
    }
  }
  DamageNumber& number = GetFromPool();
  number.Show(damageAmount, target, 是否红色);
  number.object().SetActive(true);
  number.transform().SetPosition(location);
  ++shown_;
  DropRetiredFront();
  shownOrder_.push_back({Ref<DamageNumber>(number), number.serial()});
}

void DamageNumberController::DropRetiredFront() {
  while (!shownOrder_.empty() && !Showing(shownOrder_.front())) shownOrder_.pop_front();
}

DamageNumber& DamageNumberController::GetFromPool() {
  while (!numberPool.empty()) {
    // Widgets belong to the canvas; one destroyed with it is skipped.
    if (DamageNumber* idle = numberPool.pop_front().get()) return *idle;
  }
  Transform* parent = numberCanvas ? &numberCanvas->transform() : nullptr;
  return Instantiate(*numberToSpawn, parent);
}

void DamageNumberController::PlaceInPool(DamageNumber& numberToPlace) {
  // Counted before the deactivation, since the test reads the active flag; a widget that is
  // already inactive is not subtracted again.
  if (numberToPlace.object().activeSelf() && shown_ > 0) --shown_;
  numberToPlace.object().SetActive(false);
  numberPool.push_back(Ref<DamageNumber>(numberToPlace));
}
