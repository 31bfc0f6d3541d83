// What keeps the view and some objects tied to the hero: the camera, an object that circles the
// hero, and the zones that put the hero back at a safe spot.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "arena/CameraController.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/core/Time.h"
#include "platform/input/VariableJoystick.h"
#include "platform/render/Camera.h"
#include "progression/GameSettings.h"
#include "support/Arena.h"

namespace ember::test {
namespace {

glm::vec2 Planar(glm::vec3 v) {
  return {v.x, v.y};
}

TEST(CameraAndBoundsTest, TheCameraFollowsTheHeroAtItsOwnDepthAndStaysWhereHeDied) {
  Arena arena;
  arena.StopEnemies();
  SceneObject& camera = arena.Object("Main Camera");
  // Read before the hero moves, because the camera must keep this z and not take over the hero's
  // 0.
  float depth = camera.transform().position().z;
  PlayerController& hero = *PlayerController::instance;
  hero.transform().SetPosition({4, -3, 0});
  arena.Step();
  EXPECT_EQ(camera.transform().position(), glm::vec3(4, -3, depth));

  PlayerHealthController::instance->TakeDamage(1e6f);
  ASSERT_FALSE(hero.object().activeSelf());
  // Many frames after the death, so a camera that drifted or jumped once its hero was inactive
  // would show here.
  arena.Step(120);
  EXPECT_EQ(camera.transform().position(), glm::vec3(4, -3, depth)) << "where he died, at its own depth";
}

TEST(CameraAndBoundsTest, AHurtShakesTheDrawnViewWhileTheCameraStaysOnTheHero) {
  struct Case {
    bool shake, reduceMotion, shakes;
  };
  // The view may shake only with screen shake on and reduced motion off; reduced motion wins when
  // both are set.
  for (Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    SCOPED_TRACE(testing::Message() << "shake " << c.shake << " reduce motion " << c.reduceMotion);
    Arena arena;
    arena.StopEnemies();
    GameSettings s;
    s.screenShake = c.shake;
    s.reduceMotion = c.reduceMotion;
    GameSettings::Set(s);
    SceneObject& cameraObject = arena.Object("Main Camera");
    const Camera& camera = *cameraObject.GetComponent<Camera>();
    PlayerController::instance->transform().SetPosition({2, 1, 0});
    arena.Step();
    PlayerHealthController::instance->TakeDamage(1);
    float largest = 0;
    for (int i = 0; i < 10; ++i) {
      arena.Step();
      glm::vec3 at = cameraObject.transform().position();
      ASSERT_EQ(glm::vec2(at.x, at.y), glm::vec2(2, 1)) << "the camera itself never moves off the hero";
      glm::vec2 drawn = MainCameraView({540, 960}).center;
      // The camera object stands exactly on the hero, so what remains of the drawn centre after
      // subtracting (2, 1) must be the draw offset alone.
      EXPECT_LT(glm::distance(drawn - glm::vec2(2, 1), camera.drawOffset), 1e-5f)
          << "the drawn view is the camera plus the offset";
      // The largest of ten frames is kept, since the offset of a single frame may happen to be
      // close to zero.
      largest = std::max(largest, glm::length(camera.drawOffset));
    }
    if (c.shakes) {
      EXPECT_GT(largest, 0.05f);
      EXPECT_LE(largest, CameraController::instance->shakeStrength + 1e-4f) << "a little";
    } else {
      EXPECT_EQ(largest, 0.0f);
    }
    arena.StepSeconds(0.3);
    // An exact comparison: the offset has to end at zero, not merely fade to something small.
    EXPECT_EQ(camera.drawOffset, glm::vec2(0, 0)) << "and settles";
  }
}

TEST(CameraAndBoundsTest, AFollowerKeepsItsOffsetFromTheHeroAfterHeMoved) {
  Arena arena;
  arena.StopEnemies();
  arena.BuildScene(
      R"({"objects": [{"name": "Shadow", "components": [{"type": "followPlayer", "offset": [0, -0.5, 2]}]}]})");
  PlayerController::instance->variableJoystick->Hold({1, 0});
  arena.Step(30);
  PlayerController::instance->variableJoystick->ReleaseHold();
  // No frame runs between the release and this read, so the hero and the shadow are compared as
  // the last walking frame left them. A follower that moved before the hero did would lag by one
  // frame's walk and fail the exact comparison.
  glm::vec3 hero = PlayerController::instance->transform().position();
  ASSERT_GT(hero.x, 1.0f) << "the hero walked";
  EXPECT_EQ(arena.Object("Shadow").transform().position(), hero + glm::vec3(0, -0.5f, 2))
      << "late, after the walk";
}

TEST(CameraAndBoundsTest, AFireballCirclesTheHeroAQuarterTurnIn045SecondsAndRestsWhileFrozen) {
  Arena arena;
  arena.StopEnemies();
  glm::vec3 hero = PlayerController::instance->transform().position();
  arena.BuildScene(R"({"objects": [{"name": "Fireball", "components": [{"type": "spineFIre"}]}]})");
  SceneObject& fireball = arena.Object("Fireball");
  fireball.transform().SetPosition(hero + glm::vec3(2, 0, 0));
  // 27 frames make up the 0.45 seconds: the one that also runs the start step and the 26 after it.
  // A quarter turn in that time is 200 degrees a second, or about 3.33 degrees a frame.
  arena.engine().SetFixedDeltaTime(0.45f / 27);
  arena.Step();  // the start step finds the hero; the first turn runs in the same frame
  arena.Step(26);
  // The fireball set out 2 units to the right of the hero, so a quarter turn counterclockwise puts
  // it 2 units above him, at the same distance.
  EXPECT_NEAR(glm::length(Planar(fireball.transform().position() - hero) - glm::vec2(0, 2)), 0.0f, 1e-4f);
  // The object turns along with its circling: its own right axis goes from (1, 0) to (0, 1).
  glm::vec3 right = fireball.transform().right();
  EXPECT_NEAR(glm::length(Planar(right) - glm::vec2(0, 1)), 0.0f, 1e-4f) << "turned by 90 degrees";

  Time::timeScale = 0.0f;
  glm::vec3 at = fireball.transform().position();
  arena.Step(20);
  EXPECT_EQ(fireball.transform().position(), at);
  // The time scale is static and not part of this arena, so the test sets it back to 1 before it
  // ends.
  Time::timeScale = 1.0f;
}

TEST(CameraAndBoundsTest, AHeroEnteringAZoneIsPutBackAtItsParentInTheSameContactStep) {
  Arena arena;
  arena.StopEnemies();
  // The pit's position is relative to its parent: (-6, 5) plus (3, 3) puts its centre at (-3, 8),
  // and its unit box reaches half a unit to each side. The parent's own position is where the hero
  // must land.
  arena.BuildScene(R"({"objects": [
    {"name": "SafeSpot", "transform": {"position": [-6, 5, 0]}, "children": [
      {"name": "Pit", "transform": {"position": [3, 3, 0]},
       "components": [{"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "limitMove"}]}]}]})");
  PlayerController& hero = *PlayerController::instance;
  arena.Step();
  hero.transform().SetPosition({-3, 8, 0});  // into the pit: the next frame's contact puts him back
  arena.Step();
  // Only x and y are compared, so the test leaves open which depth the hero is given.
  EXPECT_EQ(Planar(hero.transform().position()), glm::vec2(-6, 5));
}

}
}
