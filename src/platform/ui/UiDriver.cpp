/*
 * Drives the UI by sending pointer steps to PointerRouter and keystrokes to the focused
 * InputField. ClickPath finds an object and hands it to Click, which presses at its centre and
 * compares what the router hit with the widget asked for. The reason for a failed click stays in
 * one string shared by all callers, until the next click replaces or clears it.
 */
#include "platform/ui/UiDriver.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerRouter.h"

namespace ember {
namespace {

std::string failure;

// True for `ancestor` itself as well; a null `object` gives false, so a hit on nothing needs no
// check by the caller.
bool Within(const SceneObject* object, const SceneObject& ancestor) {
  for (; object; object = object->parent())
    if (object == &ancestor) return true;
  return false;
}

std::string Describe(glm::vec2 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}

glm::vec2 UiDriver::ScreenCenter(const SceneObject& object) {
  PixelRect r = ScreenRectOf(object);
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

bool UiDriver::Click(const SceneObject& widget) {
  failure.clear();
  if (!widget.activeInHierarchy()) {
    failure = widget.Path() + " is not active";
    return false;
  }
  Canvas* canvas = CanvasOf(widget);
  if (!canvas) {
    failure = widget.Path() + " is on no enabled canvas";
    return false;
  }
  // Not a reason to stop: the press is still sent, and this message is kept as the likelier cause
  // should it miss the widget.
  if (!canvas->rootCanvas().GetComponent<CanvasRaycaster>())
    failure = canvas->rootCanvas().object().Path() + " has no CanvasRaycaster, so it takes no presses";

  glm::vec2 at = ScreenCenter(widget);
  // Tested before the press, because the handlers it runs may change what lies under the point.
  PointerRouter::Hit hit = PointerRouter::HitTest(at);
  bool reached = Within(hit.object, widget) || (hit.receiver && &hit.receiver->object() == &widget);
  PointerDown(at);
  // Released even when the press went elsewhere, so that the pointer is not left held down for the
  // next click.
  PointerUp(at);
  if (reached) {
    failure.clear();
    return true;
  }
  // An earlier message about the missing raycaster takes precedence over where the press went.
  if (failure.empty())
    failure = hit.object
                  ? "the press at " + Describe(at) + " went to " + hit.object->Path() + ", on top of " +
                        widget.Path()
                  : "the press at " + Describe(at) + " hit nothing (is " + widget.Path() + " on screen?)";
  return false;
}

bool UiDriver::ClickPath(std::string_view path) {
  if (!Engine::Exists()) {
    failure = "no engine";
    return false;
  }
  Engine& engine = Engine::Current();
  SceneObject* object = engine.Find(path);
  // The scenes are searched in turn only when the engine's own lookup finds nothing; an inactive
  // object found this way is then refused by Click with its own message.
  if (!object) object = engine.activeScene().Find(path, true);
  if (!object) object = engine.persistentScene().Find(path, true);
  if (!object) {
    failure = "no object at \"" + std::string(path) + "\"";
    return false;
  }
  return Click(*object);
}

bool UiDriver::Type(std::string_view utf8) {
  InputField* field = InputField::Focused();
  return field && field->InsertText(utf8);
}

bool UiDriver::Backspace(int count) {
  InputField* field = InputField::Focused();
  if (!field) return false;
  // A count of 0 or less deletes nothing and still returns true.
  for (int i = 0; i < count; ++i) field->Backspace();
  return true;
}

bool UiDriver::Submit() {
  InputField* field = InputField::Focused();
  if (!field) return false;
  field->Submit();
  return true;
}

void UiDriver::PointerDown(glm::vec2 screen, int id) {
  PointerRouter::Down(id, screen);
}
void UiDriver::PointerMove(glm::vec2 screen, int id) {
  PointerRouter::Move(id, screen);
}
void UiDriver::PointerUp(glm::vec2 screen, int id) {
  PointerRouter::Up(id, screen);
}

const std::string& UiDriver::lastFailure() {
  return failure;
}

}
