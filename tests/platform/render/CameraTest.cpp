// The camera: world units to screen pixels, and which camera draws.

#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"

namespace ember::test {
namespace {

// Pixels per unit is the viewport height divided by twice the orthographic size. In the 1080 x
// 1920 row that is 1920 / 10 = 192, so (-2, 0.5) lands at x = 540 - 384 = 156 and y = 960 - 96 =
// 864.
TEST(CameraView, MapsWorldUnitsToScreenPixels) {
  struct Case {
    glm::vec2 center;
    float orthographicSize;
    glm::vec2 viewport;
    glm::vec2 world;
    glm::vec2 pixels;
  } cases[] = {
      {{0, 0}, 7.5f, {540, 960}, {0, 0}, {270, 480}},        // the centre of the screen
      {{0, 0}, 7.5f, {540, 960}, {0, 7.5f}, {270, 0}},       // half the height up: the top edge
      {{0, 0}, 7.5f, {540, 960}, {1, -1}, {334, 544}},       // 64 pixels per unit; y down
      {{3, -2}, 7.5f, {540, 960}, {3, -2}, {270, 480}},      // follows its object
      {{0, 0}, 5.0f, {1080, 1920}, {-2, 0.5f}, {156, 864}},  // 192 pixels per unit
      {{0, 0}, 7.5f, {960, 540}, {0, 7.5f}, {480, 0}},       // a landscape window keeps the height
  };
  for (const Case& c : cases) {
    CameraView view{c.center, c.orthographicSize, c.viewport};
    glm::vec2 p = view.WorldToScreen(c.world);
    EXPECT_NEAR(p.x, c.pixels.x, 1e-3f) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(p.y, c.pixels.y, 1e-3f) << c.world.x << "," << c.world.y;
    // Feeds the computed pixel back, so the two conversions must be inverses, including the flip
    // of y.
    glm::vec2 back = view.ScreenToWorld(p);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  }
  // The half width is 7.5 x 540 / 960 = 4.21875, which a float holds exactly, so plain equality
  // works.
  EXPECT_EQ((CameraView{{0, 0}, 7.5f, {540, 960}}.halfExtent()), glm::vec2(4.21875f, 7.5f));
}

TEST(Camera, TheFirstEnabledCameraOnAnActiveObjectDraws) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(MainCameraView({540, 960}).center, glm::vec2(0.0f)) << "without a camera: the origin";

  // The two unusable cameras are created first, one switched off itself and one on an inactive
  // object, so picking simply the oldest camera would fail.
  SceneObject& off = SceneObject::Create("Off");
  off.AddComponent<Camera>().SetEnabled(false);
  SceneObject& hidden = SceneObject::Create("Hidden");
  hidden.AddComponent<Camera>();
  hidden.SetActive(false);
  SceneObject& rig = SceneObject::Create("Rig");
  SceneObject& eye = SceneObject::Create("Eye", &rig.transform());
  auto& camera = eye.AddComponent<Camera>();
  camera.orthographicSize = 10.0f;
  // Moves the parent and not the camera's own object, so the view's centre can only be right if it
  // uses the world position.
  rig.transform().SetPosition({4, 5, -10});
  EXPECT_EQ(Camera::main(), &camera);
  CameraView view = MainCameraView({540, 960});
  EXPECT_EQ(view.center, glm::vec2(4, 5)) << "the camera's world position, z ignored";
  // 960 pixels over 2 x 10 units gives 48.
  EXPECT_FLOAT_EQ(view.pixelsPerUnit(), 48.0f);
}

}
}
