#pragma once
// Graphic: the base of what a canvas draws (Text, Image). A graphic fills its object's
// rectangle (RectTransform) and is drawn in the colour drawColor().

#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace ember {

class Canvas;

class Graphic : public Component {
 public:
  Color color = Color::White();
  /// Presses on this graphic's rectangle stop at it: they go to the widget it belongs to (the
  /// nearest PointerReceiver on its object or above) and never to what lies below.
  bool raycastTarget = true;

  /// Press feedback set by the widget that targets this graphic (Button, Slider ...); white
  /// when none does. Not content.
  Color tint = Color::White();

  template <class V>
  void Reflect(V& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
  }

  /// The colour to draw: color multiplied channel by channel by tint, its alpha also by the
  /// CanvasGroups on this object and above.
  Color drawColor() const;
  /// The canvas this graphic belongs to (nearest enabled Canvas on its object or above), or null.
  Canvas* canvas() const;
  /// Own rectangle in canvas units, and in screen pixels (overlay canvases).
  UiRect canvasRect() const;
  PixelRect screenRect() const;
};

}
