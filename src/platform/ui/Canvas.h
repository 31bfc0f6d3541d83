#pragma once
// Canvas: the root of a tree of UI objects, and the order in which canvases draw.
//
// Overlay canvases cover the screen. Their size in canvas units is the screen size in pixels
// (ember::Screen) divided by the scale factor of a CanvasScaler on the canvas (1 without one).
// World canvases sit in the scene: a canvas unit is a unit of the canvas object's local space,
// the canvas's rectangle is centred on its pivot (sizeDelta of its RectTransform) and widgets
// are drawn with the camera. Only overlay canvases take pointer presses.
//
// Drawing order (also the order in which presses look for the topmost widget, reversed):
// canvases by sortingOrder, lower first (ties: active scene, then the persistent scene, in
// hierarchy order); inside a canvas, a parent before its children and earlier siblings before
// later ones, so later siblings are on top. A canvas inside another one is part of it unless it
// sets overrideSorting.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace ember {

class Graphic;

class Canvas : public Component {
 public:
  enum class RenderMode { Overlay, World };

  RenderMode renderMode = RenderMode::Overlay;
  /// Canvases with a higher order draw later, on top.
  int sortingOrder = 0;
  /// For a canvas inside another canvas: draw by its own sortingOrder instead of with its parent.
  bool overrideSorting = false;

  template <class V>
  void Reflect(V& v) {
    v("renderMode", renderMode);
    v("sortingOrder", sortingOrder, Between(-32768, 32767));
    v("overrideSorting", overrideSorting);
  }

  void OnEnable() override;
  void OnDisable() override;

  /// No Canvas above this one.
  bool isRootCanvas() const;
  /// The outermost canvas of this one's tree (itself when it is a root).
  Canvas& rootCanvas();
  const Canvas& rootCanvas() const;
  /// Screen pixels per canvas unit, from a CanvasScaler on the root canvas (1 without one).
  float scaleFactor() const;
  /// Size in canvas units: an overlay canvas is the screen over the scale factor.
  glm::vec2 size() const;
  /// The canvas's own placement (its rectangle, origin at the lower-left corner for overlays).
  UiPlacement placement() const;

  /// Screen pixels (origin top left, y down) to canvas units and back (overlay canvases).
  glm::vec2 ScreenToCanvas(glm::vec2 pixels) const;
  glm::vec2 CanvasToScreen(glm::vec2 point) const;
  PixelRect CanvasToScreen(const UiRect& rect) const;
  /// A point in canvas units to world units (world canvases: the canvas object's transform).
  glm::vec3 CanvasToWorld(glm::vec2 point) const;
};

/// Content names: "Overlay", "World".
inline std::span<const char* const> EnumNamesOf(Canvas::RenderMode) {
  static constexpr const char* names[] = {"Overlay", "World"};
  return names;
}

/// Marks a canvas as taking pointer presses: PointerRouter hit-tests only root overlay canvases
/// that carry an enabled CanvasRaycaster. A canvas without one (a layer of damage numbers, a
/// display-only HUD) never blocks presses to the canvases below it.
class CanvasRaycaster : public Component {};

/// One graphic to draw, in drawing order.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  /// The root canvas: its renderMode and scaleFactor say how canvas units reach the screen.
  Canvas* canvas = nullptr;
  /// The graphic's rectangle in canvas units.
  UiRect rect;
};

/// Every enabled graphic of every active canvas of the active and persistent scenes, back to
/// front. Pointers inside are valid until the hierarchy next changes (use it within a frame).
std::vector<UiDrawItem> CollectUiDrawList();
/// The same into `items` (cleared first), for a renderer that reuses its storage.
void CollectUiDrawList(std::vector<UiDrawItem>& items);

/// The canvas that `object` belongs to: the nearest enabled Canvas on it or above it.
Canvas* CanvasOf(const SceneObject& object);

}
