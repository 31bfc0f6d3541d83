#pragma once
// One row of the end screen's weapon table: the weapon's name, a bar as long as its share of
// the best weapon's damage, and its damage and kills.

#include <string_view>

#include "platform/core/SceneObject.h"

namespace ember {
class Image;
class Text;
}

class EndScreenWeaponRow : public ember::Component {
 public:
  ember::Ref<ember::Text> nameText;
  /// A filled image: its fill is the row's damage over the top row's.
  ember::Ref<ember::Image> bar;
  ember::Ref<ember::Text> valueText;

  /// `fill` in 0 ... 1.
  void Show(std::string_view name, double damage, int kills, float fill);

  template <class V>
  void Reflect(V& v) {
    v("nameText", nameText);
    v("bar", bar);
    v("valueText", valueText);
  }
};
