/*
 * Computes where UI objects lie and checks that their layout values make sense. PlacementOf
 * recurses up to the root and, on the way back down, starts from the topmost canvas, or from the
 * screen if there is none, and applies PlaceChild once per level. The rectangle queries all go
 * through it and nothing is stored, so they follow changes at once but cost a walk up the
 * ancestors each time. A placement's local rectangle is measured from the pivot, and its origin
 * and scale map it to canvas units.
 */
#include "platform/ui/RectTransform.h"

#include <cstdio>
#include <glm/common.hpp>
#include <vector>

#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace ember {

EMBER_COMPONENT(RectTransform);

// Reports the first problem found, testing the anchors on both axes before any size. A negative
// sizeDelta is accepted where the anchors are apart, since there it shrinks the stretched size.
std::optional<FieldProblem> RectTransform::CheckFields() const {
  for (int axis = 0; axis < 2; ++axis)
    if (anchorMax[axis] < anchorMin[axis]) {
      char found[96];
      std::snprintf(found, sizeof found, "at least anchorMin's %g, found %g", double(anchorMin[axis]),
                    double(anchorMax[axis]));
      return FieldProblem{"anchorMax/" + std::to_string(axis),
                          std::string("the anchors' upper corner is ") + found};
    }
  for (int axis = 0; axis < 2; ++axis)
    if (anchorMin[axis] == anchorMax[axis] && sizeDelta[axis] < 0.0f) {
      char found[64];
      std::snprintf(found, sizeof found, "%g", double(sizeDelta[axis]));
      return FieldProblem{"sizeDelta/" + std::to_string(axis),
                          std::string("a size where the anchors meet is 0 or more, found ") + found};
    }
  return std::nullopt;
}

std::optional<FieldProblem> RectTransform::CheckPlaced() const {
  // Stops at the first axis whose anchors meet with size 0; reaching 2 means that neither axis is
  // empty.
  int axis = 0;
  while (axis < 2 && !(anchorMin[axis] == anchorMax[axis] && sizeDelta[axis] == 0.0f)) ++axis;
  if (axis == 2 || !GetComponent<Graphic>()) return std::nullopt;
  // A slider's fill and handle and a scrollbar's handle are sized by their widget. (Looked for
  // only now: walking the file for every drawn element would cost its square at start.)
  const SceneObject* root = &object();
  while (root->parent()) root = root->parent();
  std::vector<Slider*> sliders;
  root->GetComponentsInChildren(sliders, true);
  for (const Slider* slider : sliders)
    if (slider->fillRect.get() == this || slider->handleRect.get() == this) return std::nullopt;
  std::vector<Scrollbar*> scrollbars;
  root->GetComponentsInChildren(scrollbars, true);
  for (const Scrollbar* scrollbar : scrollbars)
    if (scrollbar->handleRect.get() == this) return std::nullopt;
  return FieldProblem{"sizeDelta/" + std::to_string(axis),
                      "where the anchors meet this is the size of a drawn element: above 0, found 0"};
}

glm::vec2 UiPlacement::ToLocal(glm::vec2 canvas) const {
  glm::vec2 d = canvas - origin;
  // An axis scaled to 0 has no inverse, so it maps to 0 instead of dividing by zero.
  return {scale.x != 0.0f ? d.x / scale.x : 0.0f, scale.y != 0.0f ? d.y / scale.y : 0.0f};
}

UiRect UiPlacement::canvasRect() const {
  glm::vec2 a = ToCanvas(local.min), b = ToCanvas(local.max);
  // A negative scale swaps the corners, so they are sorted again to keep min below max.
  return {glm::min(a, b), glm::max(a, b)};
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
  // Read before sizeDelta changes, so that the opposite edge stays put: with offsetMax 100, a new
  // offset of 20 and pivot 0.5, the size becomes 80 and the position 60.
  glm::vec2 keep = offsetMax();
  sizeDelta = keep - offset;
  anchoredPosition = offset + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
  glm::vec2 keep = offsetMin();
  sizeDelta = offset - keep;
  anchoredPosition = keep + sizeDelta * pivot;
}

void RectTransform::Stretch() {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  // Each setter preserves the opposite edge, so both calls are needed to bring the two edges onto
  // the anchors.
  SetOffsetMin(glm::vec2(0.0f));
  SetOffsetMax(glm::vec2(0.0f));
}

UiRect RectTransform::rect() const {
  return PlacementOf(object()).local;
}

UiRect RectTransform::canvasRect() const {
  return PlacementOf(object()).canvasRect();
}

PixelRect RectTransform::screenRect() const {
  return ScreenRectOf(object());
}

PixelRect ScreenRectOf(const SceneObject& object) {
  UiRect r = PlacementOf(object).canvasRect();
  if (Canvas* canvas = CanvasOf(object)) return canvas->rootCanvas().CanvasToScreen(r);
  // Without a canvas the rectangle is in screen units with y up, so y is flipped: on a screen 1920
  // high, a top edge at 1900 gives y = 20.
  return {r.min.x, static_cast<float>(Screen::height) - r.max.y, r.size().x, r.size().y};
}

UiPlacement PlaceChild(const UiPlacement& parent, const SceneObject& object) {
  // These defaults make an object without a RectTransform fill its parent, pivoting about the
  // centre.
  glm::vec2 anchorMin(0.0f), anchorMax(1.0f), anchoredPosition(0.0f), sizeDelta(0.0f), pivot(0.5f);
  if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
    anchorMin = rt->anchorMin;
    anchorMax = rt->anchorMax;
    anchoredPosition = rt->anchoredPosition;
    sizeDelta = rt->sizeDelta;
    pivot = rt->pivot;
  }
  const Transform& t = object.transform();
  glm::vec2 parentMin = parent.local.min, parentSize = parent.local.size();
  glm::vec2 cornerMin = parentMin + anchorMin * parentSize;
  glm::vec2 cornerMax = parentMin + anchorMax * parentSize;
  // In a parent 200 wide with anchors 0 and 1 and sizeDelta -20, the size is 180; with pivot 0.5
  // and no offset, the pivot sits at 100 and the local range is -90 to 90.
  glm::vec2 size = cornerMax - cornerMin + sizeDelta;
  glm::vec2 pivotInParent =
      glm::mix(cornerMin, cornerMax, pivot) + anchoredPosition + glm::vec2(t.localPosition());

  UiPlacement p;
  // Putting the pivot at local zero makes the object's scale act about it.
  p.local = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
  p.origin = parent.ToCanvas(pivotInParent);
  p.scale = parent.scale * glm::vec2(t.localScale());
  return p;
}

namespace {

// Placement of `object` down from the topmost canvas above it, without a list of the chain (it
// runs for every hit test and focus check, many times a frame); `underCanvas` says whether
// there is a canvas at or above it. With none, the root stands for the screen.
UiPlacement PlaceFromTop(const SceneObject& object, bool& underCanvas) {
  const SceneObject* parent = object.parent();
  bool above = false;
  UiPlacement p;
  if (parent) p = PlaceFromTop(*parent, above);
  underCanvas = above;
  // Only the topmost canvas supplies its own placement; a canvas nested below another is placed
  // like an ordinary child.
  if (!above)
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
      underCanvas = true;
      return canvas->placement();
    }
  if (!parent) {
    // The root's own RectTransform and Transform are not read in this case.
    p.local = {glm::vec2(0.0f), glm::vec2(Screen::width, Screen::height)};
    return p;
  }
  return PlaceChild(p, object);
}

}

UiPlacement PlacementOf(const SceneObject& object) {
  bool underCanvas = false;
  return PlaceFromTop(object, underCanvas);
}

}
