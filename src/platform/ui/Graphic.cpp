/*
 * Works out a graphic's colour, canvas and rectangles on each call from its object and ancestors,
 * and stores none of the results here.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace ember {

Color Graphic::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * GroupAlphaOf(object())};
}

Canvas* Graphic::canvas() const {
  return CanvasOf(object());
}

UiRect Graphic::canvasRect() const {
  return PlacementOf(object()).canvasRect();
}

PixelRect Graphic::screenRect() const {
  return ScreenRectOf(object());
}

}
