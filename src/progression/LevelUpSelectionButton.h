#pragma once
// One choice button of the level-up panel: offers a weapon to upgrade (carried) or to take (new).

#include "platform/core/SceneObject.h"

namespace ember {
class Image;
class Text;
}
class Weapon;

class LevelUpSelectionButton : public ember::Component {
 public:
  ember::Ref<ember::Text> upgradeDescText;
  ember::Ref<ember::Text> nameLevelText;
  ember::Ref<ember::Image> weaponIcon;

  void UpdateButtonDisplay(Weapon& theWeapon);
  /// Applies the offered weapon, closes the panel and lets the run go on.
  void SelectUpgrade();

  Weapon* assignedWeapon() const;

  template <class V>
  void Reflect(V& v) {
    v("upgradeDescText", upgradeDescText);
    v("nameLevelText", nameLevelText);
    v("weaponIcon", weaponIcon);
  }

 private:
  ember::Ref<Weapon> assignedWeapon_;
};
