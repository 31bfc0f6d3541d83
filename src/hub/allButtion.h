#pragma once
// The map buttons: each button's object name is its map index, and its eighth child marks it
// selected. Pressing one marks it alone and makes its map the profile's current map.

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Button;
}

class allButtion : public ember::Component {
 public:
  std::vector<ember::Ref<ember::Button>> buttonList;

  template <class V>
  void Reflect(V& v) {
    v("buttonList", buttonList);
  }

  void Start() override;
  void ButtonClick(ember::Button& button);
};
