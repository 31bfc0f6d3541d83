#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle by anchors.
//
// Canvas units: the coordinates of a canvas, origin at its lower-left corner, y up. An overlay
// canvas is the screen divided by its scale factor (see Canvas and CanvasScaler), so content
// is laid out once against the reference resolution.
//
// Layout of a child inside its parent's rectangle P (all in the parent's units):
//   anchor corners  = P.min + anchorMin * P.size,  P.min + anchorMax * P.size
//   own corners     = anchor corners + offsetMin,  anchor corners + offsetMax
//   pivot position  = lerp(anchor corners, pivot) + anchoredPosition
// so equal anchors place a fixed-size rectangle (size = sizeDelta) and spread anchors stretch
// it with the parent (size = anchor span + sizeDelta).
// The object's Transform adds to that: its localPosition (x, y) moves the rectangle in the
// parent's units and its localScale (x, y) scales it about its pivot, children included.
// Rotation is not applied to UI rectangles.
//
// An object of a canvas without a RectTransform fills its parent (anchors 0 ... 1, no offsets).

#include <glm/vec2.hpp>
#include <optional>

#include "platform/content/Limits.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace ember {

/// An axis-aligned rectangle in canvas units (y up), min the lower-left corner.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  /// Edges included.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const UiRect&) const = default;
};

/// A rectangle in screen pixels as a window draws: origin at the top-left corner, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

/// Where a UI object lies: its own rectangle in its own units (origin at its pivot) and the map
/// from those units to canvas units, canvas = origin + scale * local.
struct UiPlacement {
  UiRect local;
  glm::vec2 origin{0.0f};
  glm::vec2 scale{1.0f};

  glm::vec2 ToCanvas(glm::vec2 local) const { return origin + scale * local; }
  /// Canvas units into own units (0 on an axis whose scale is 0).
  glm::vec2 ToLocal(glm::vec2 canvas) const;
  /// The rectangle in canvas units (corners ordered even under a negative scale).
  UiRect canvasRect() const;
};

class RectTransform : public Component {
 public:
  /// Corners of the anchor rectangle as fractions of the parent's rectangle (0,0 lower left).
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  /// Pivot position relative to the anchor reference point, in the parent's units.
  glm::vec2 anchoredPosition{0.0f};
  /// Size minus the anchor span, in the parent's units (the size itself when anchors meet).
  glm::vec2 sizeDelta{100.0f};
  /// The point the rectangle is placed by and scaled about, as a fraction of its size.
  glm::vec2 pivot{0.5f};

  template <class V>
  void Reflect(V& v) {
    v("anchorMin", anchorMin, Between(0, 1));
    v("anchorMax", anchorMax, Between(0, 1));
    v("anchoredPosition", anchoredPosition, Between(-1e5, 1e5));
    // No default size suits every element: a left-out size drew a stretched label 100 units
    // past its parent.
    v("sizeDelta", sizeDelta, Required(Between(-1e5, 1e5)));
    v("pivot", pivot, Between(0, 1));
  }
  /// The anchors' upper corner is not below their lower one; where they meet on an axis,
  /// sizeDelta is the size there and cannot be negative (spread anchors take a negative one as
  /// an inset from the parent's edges).
  std::optional<FieldProblem> CheckFields() const;
  /// Where the anchors meet, a drawn element (its object carries an Image or a Text) has a size
  /// above 0: at 0 it shows nothing. A slider's or scrollbar's part is sized by its widget.
  std::optional<FieldProblem> CheckPlaced() const;

  /// Lower-left corner relative to the lower-left anchor corner, and upper-right corner
  /// relative to the upper-right anchor corner, in the parent's units.
  glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
  /// Moves one corner and keeps the other.
  void SetOffsetMin(glm::vec2 offset);
  void SetOffsetMax(glm::vec2 offset);
  /// Fills the parent's rectangle: anchors 0 ... 1, offsets 0.
  void Stretch();

  /// Own rectangle in own units, relative to the pivot (its size is the laid-out size).
  UiRect rect() const;
  /// The laid-out rectangle in canvas units, and in screen pixels for an overlay canvas.
  UiRect canvasRect() const;
  PixelRect screenRect() const;
};

/// Placement of `object` inside its parent's placement `parent`.
UiPlacement PlaceChild(const UiPlacement& parent, const SceneObject& object);
/// `object`'s laid-out rectangle in screen pixels, through its root canvas's scale factor.
PixelRect ScreenRectOf(const SceneObject& object);
/// Placement of `object` from its root canvas down (the screen in pixels, scale 1, for an
/// object under no canvas). Walks the parent chain: O(depth).
UiPlacement PlacementOf(const SceneObject& object);

}
