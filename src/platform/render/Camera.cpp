/*
 * Finds the camera that shows the world and maps between world units and screen pixels.
 * Camera::main searches the scenes, View copies the component's state into a plain CameraView, and
 * MainCameraView combines the two for drawing.
 */
#include "platform/render/Camera.h"

#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"

namespace ember {

EMBER_COMPONENT(Camera);

namespace {
Camera* FirstEnabledCamera(const SceneObject& object) {
  // An inactive object ends the search of its whole subtree. Otherwise its own components come
  // before its children, depth first.
  if (!object.activeInHierarchy()) return nullptr;
  for (const auto& component : object.components())  // GetComponents would allocate each frame
    if (auto* c = dynamic_cast<Camera*>(component.get()); c && c->enabled()) return c;
  for (const auto& child : object.children())
    if (Camera* c = FirstEnabledCamera(*child)) return c;
  return nullptr;
}
}

glm::vec2 CameraView::WorldToScreen(glm::vec2 world) const {
  float ppu = pixelsPerUnit();
  // With the default view (540 × 960, size 7.5) a unit is 64 pixels, so a point one unit right of
  // and above the centre lands at (334, 416).
  return {(world.x - center.x) * ppu + viewport.x * 0.5f, viewport.y * 0.5f - (world.y - center.y) * ppu};
}

glm::vec2 CameraView::ScreenToWorld(glm::vec2 pixels) const {
  float ppu = pixelsPerUnit();
  return {center.x + (pixels.x - viewport.x * 0.5f) / ppu, center.y + (viewport.y * 0.5f - pixels.y) / ppu};
}

glm::vec2 CameraView::halfExtent() const {
  return {viewport.x * 0.5f / pixelsPerUnit(), orthographicSize};
}

Camera* Camera::main() {
  if (!Engine::Exists()) return nullptr;
  Engine& engine = Engine::Current();
  for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots())
      if (Camera* c = FirstEnabledCamera(*root)) return c;
  return nullptr;
}

CameraView Camera::View() const {
  return View({static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
}

CameraView Camera::View(glm::vec2 viewport) const {
  glm::vec3 p = transform().position();
  // pixelsPerUnit divides by the size, so one that is not positive is replaced by the default.
  return {glm::vec2(p.x, p.y), orthographicSize > 0.0f ? orthographicSize : 7.5f, viewport, backgroundColor};
}

CameraView MainCameraView(glm::vec2 viewport) {
  if (const Camera* c = Camera::main()) {
    CameraView view = c->View(viewport);
    // Only this copy is shifted, so pointer mapping through View() does not shake.
    view.center += c->drawOffset;
    return view;
  }
  CameraView view;
  view.viewport = viewport;
  return view;
}

}
