#pragma once
// The notice window: a header, a body and its buttons ("好滴" when none is added).

#include "ui/ModalWindow.h"

class SimpleModalWindow : public ModalWindow<SimpleModalWindow> {
 public:
  static constexpr const char* kClassName = "SimpleModalWindow";
};
