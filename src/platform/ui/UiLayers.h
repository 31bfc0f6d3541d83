#pragma once
// Private to the UI module: the active canvas trees flattened into layers in drawing order.
// Drawing walks them back to front; pointer routing walks them in reverse.

#include <span>
#include <vector>

#include "platform/ui/Canvas.h"

namespace ember {

/// One active UI object and where it lies.
struct UiNode {
  SceneObject* object;
  UiPlacement placement;
};

/// A root canvas, or a nested canvas that sets overrideSorting, with the objects it draws.
struct UiLayer {
  Canvas* canvas;
  Canvas* root;
  int order;
  std::vector<UiNode> nodes;  // parents before children, earlier siblings first
};

/// Every active canvas tree, back to front. The layers are refilled by the next call (no
/// allocation once they have grown to the UI's size); pointers are valid until the hierarchy
/// changes.
std::span<const UiLayer> CollectUiLayers();

}
