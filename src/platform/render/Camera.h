#pragma once
// The orthographic camera and the plain view it gives: world units (y up) to screen pixels (y down).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/content/Limits.h"
#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"

namespace ember {

/// What a camera sees, as plain numbers: the mapping from world units to screen pixels.
/// Screen pixels: origin at the top-left corner, y down.
struct CameraView {
  glm::vec2 center{0.0f};
  float orthographicSize = 7.5f;
  glm::vec2 viewport{540.0f, 960.0f};
  Color backgroundColor = {0.10f, 0.07f, 0.09f, 1.0f};

  /// Screen pixels per world unit: the view height spans 2 × orthographicSize.
  float pixelsPerUnit() const { return viewport.y / (2.0f * orthographicSize); }
  glm::vec2 WorldToScreen(glm::vec2 world) const;
  glm::vec2 ScreenToWorld(glm::vec2 pixels) const;
  /// Half the visible width and height in world units.
  glm::vec2 halfExtent() const;
};

/// An orthographic camera looking down -z at its object's position (its rotation is not used).
/// The first enabled camera on an active object draws the world.
class Camera : public Component {
 public:
  /// Half the view height in world units (7.5 shows 15 units on a portrait screen).
  float orthographicSize = 7.5f;
  Color backgroundColor = {0.10f, 0.07f, 0.09f, 1.0f};
  /// World units added to the drawn view only (a shake): the camera's own position, and the
  /// mapping of View() used for pointers, stay as they are. Not content.
  glm::vec2 drawOffset{0.0f};

  template <class V>
  void Reflect(V& v) {
    v("orthographicSize", orthographicSize, Above(0, 10000));
    v("backgroundColor", backgroundColor);
  }

  /// The first enabled camera on an active object of the active scene, then the persistent
  /// scene; null when there is none. Walks the hierarchy: O(objects).
  static Camera* main();

  /// The view on a screen of `viewport` pixels (default: ember::Screen).
  CameraView View() const;
  CameraView View(glm::vec2 viewport) const;
  glm::vec2 WorldToScreenPoint(glm::vec3 world) const { return View().WorldToScreen(world); }
  glm::vec3 ScreenToWorldPoint(glm::vec2 pixels) const {
    return glm::vec3(View().ScreenToWorld(pixels), 0.0f);
  }
};

/// The view that Camera::main() draws (its drawOffset included), or a camera at the origin with the defaults
/// when there is none.
CameraView MainCameraView(glm::vec2 viewport);

}
