// The hero in the arena scene: start from the profile, movement, clamping, facing, animation
// and the weapon lists.

#include <gtest/gtest.h>

#include "arena/PlayerController.h"
#include "meta/saveControl.h"
#include "platform/input/Input.h"
#include "platform/render/Animation.h"
#include "progression/PlayerStatController.h"
#include "support/Harness.h"
#include "weapons/Weapon.h"

namespace ember::test {
namespace {

// Starts the arena from an edited profile and checks what the hero makes of it: speed, character,
// map and weapons first, then movement under a held joystick. Every test calls StartRun before it
// uses `hero`, except the last one, which has to step in between loading the scene and its first
// frame. Movement is checked by holding a direction, stepping, and reading the position, the yaw
// and the name of the current clip.
class PlayerControllerTest : public ::testing::Test {
 protected:
  /// Stores `edit` applied to the default profile, then starts the arena as the hub would.
  template <class Edit>
  void StartRun(Edit edit) {
    // Starting over from the default profile keeps one test's edits out of the next. It is saved
    // as well as set, so the scene finds the same values in memory and in storage.
    saveControl::instance().pm = saveControl::DefaultProfile();
    edit(saveControl::instance().pm);
    saveControl::instance().save();
    world.runtime().StartScene("Main");
    world.Step();  // the start steps run before the first frame's updates
    hero = PlayerController::instance.get();
    ASSERT_NE(hero, nullptr);
  }
  void StartRun() {
    StartRun([](myPlayerModel&) {});
  }
  void Hold(float x, float y) { hero->variableJoystick->Hold({x, y}); }
  // Valid only while the selected index names one of the scene's characters, so it must not be
  // called after a run with an index like 9.
  PixelCharacter& Character() { return *hero->sp[hero->选中的是第几个]->GetComponent<PixelCharacter>(); }

  Harness world;
  PlayerController* hero = nullptr;
};

TEST_F(PlayerControllerTest, StartAppliesTheProfileAndTheStatTables) {
  StartRun([](myPlayerModel& pm) {
    pm.移动速度 = 3;
    pm.当前选中 = 2;
    pm.当前地图 = 1;
  });
  EXPECT_FLOAT_EQ(PlayerStatController::instance->moveSpeed[0].value, 5.0f);
  EXPECT_EQ(hero->moveSpeed, 5.3f) << "entry 0 of 5 and 3 points";
  EXPECT_EQ(hero->pickupRange, PlayerStatController::instance->pickupRange[0].value);
  EXPECT_EQ(hero->maxWeapons, 3);
  EXPECT_EQ(hero->选中的是第几个, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hero->sp[i]->activeSelf(), i == 2) << "hero 3's character only";
  EXPECT_FALSE(hero->地图[0]->activeSelf());
  EXPECT_TRUE(hero->地图[1]->activeSelf());
  ASSERT_EQ(hero->assignedWeapons.size(), 1u);
  EXPECT_EQ(hero->assignedWeapons[0]->object().name, "环绕火球") << "starting weapon 2";
  EXPECT_TRUE(hero->assignedWeapons[0]->object().activeSelf());
  // The scene offers seven weapons; the starting weapon has been moved out of this list, not
  // copied.
  EXPECT_EQ(hero->unassignedWeapons.size(), 6u);
  EXPECT_TRUE(world.log().Contains("选中的是第几个2"));
}

TEST_F(PlayerControllerTest, EachPermanentPointAddsATenth) {
  StartRun([](myPlayerModel& pm) { pm.移动速度 = 25; });
  // 25 points add 2.5 to the table's 5.
  EXPECT_FLOAT_EQ(hero->moveSpeed, 7.5f);
}

TEST_F(PlayerControllerTest, AnyDeflectionMovesAtFullSpeed) {
  StartRun([](myPlayerModel& pm) { pm.移动速度 = 3; });
  // Half a deflection must not mean half the speed: scaled by the stick, the hero would get only
  // 2.65 units far in this second.
  Hold(0.5f, 0);
  world.StepSeconds(1.0);
  EXPECT_NEAR(hero->transform().position().x, 5.3f, 1e-4f) << "one second at 5.3 units per second";
  EXPECT_NEAR(hero->transform().position().y, 0.0f, 1e-6f);
}

TEST_F(PlayerControllerTest, ClampsAtTheBorderWithoutTurningOrAnimating) {
  StartRun();
  hero->moveSpeed = 6.0f;  // s = 0.1 per frame at 1/60 s
  // One step leads from 14.8 to 14.9, still inside the border at 15, so this frame moves, turns
  // and animates as usual. It is the counterpart to the clamped step below, which would lead from
  // 14.95 to 15.05.
  hero->transform().SetPosition({14.8f, 0, 0});
  Hold(1, 0);
  world.Step();
  EXPECT_NEAR(hero->transform().position().x, 14.9f, 1e-5f);
  EXPECT_EQ(Character().currentClip().find("run") != std::string::npos, true);

  hero->transform().SetPosition({14.95f, 0, 0});
  // The step before has turned the hero to the right and started the run clip. Facing left and
  // standing idle for a frame makes a wrong turn or a wrong clip visible in the clamped step.
  hero->transform().SetRotation(EulerDegrees({0, 0, 0}));
  Hold(0, 0);
  world.Step();
  ASSERT_NE(Character().currentClip().find("idle"), std::string::npos);
  Hold(1, 0);
  world.Step();
  EXPECT_EQ(hero->transform().position().x, 15.0f) << "clamped";
  EXPECT_NEAR(hero->transform().eulerAngles().y, 0.0f, 1e-3f) << "facing unchanged";
  EXPECT_NE(Character().currentClip().find("idle"), std::string::npos) << "animation unchanged";
}

TEST_F(PlayerControllerTest, FacingFollowsTheHorizontalDirection) {
  StartRun();
  struct Case {
    glm::vec2 input;
    float yaw;
  };
  // The sign of x decides, however small it is: (-0.2, 1) goes mostly upwards and still faces
  // left, at yaw 0. Straight down, with x at zero, is expected at 180.
  for (const Case& c : {Case{{-1, 0}, 0}, Case{{1, 0}, 180}, Case{{0, -1}, 180}, Case{{-0.2f, 1}, 0}}) {
    Hold(c.input.x, c.input.y);
    world.Step();
    EXPECT_NEAR(hero->transform().eulerAngles().y, c.yaw, 1e-3f) << c.input.x << "," << c.input.y;
  }
  // The health bar anchor turns by q.y degrees only: practically unrotated.
  EXPECT_NEAR(hero->healthy->transform().eulerAngles().y, 0.0f, 1e-3f);
  Hold(1, 0);
  world.Step();
  // A rotation by 180 degrees about y has the quaternion component y = sin(90°) = 1, and that 1 is
  // used as an angle in degrees. At yaw 0 the component is 0, hence the unrotated anchor above.
  EXPECT_NEAR(hero->healthy->transform().eulerAngles().y, 1.0f, 1e-3f);

  Hold(0, 0);
  world.Step(3);
  EXPECT_NE(Character().currentClip().find("idle"), std::string::npos);
  EXPECT_NEAR(hero->transform().eulerAngles().y, 180.0f, 1e-3f) << "standing keeps the last facing";
}

TEST_F(PlayerControllerTest, AddWeaponMovesWeaponsBetweenTheLists) {
  StartRun();
  ASSERT_EQ(hero->assignedWeapons.size(), 1u);
  // A Ref of its own, not a reference into the list: AddWeapon removes this entry, and the place
  // would then hold a different weapon.
  Ref<Weapon> chosen = hero->unassignedWeapons[2];
  hero->AddWeapon(*chosen);
  EXPECT_TRUE(chosen->object().activeSelf());
  EXPECT_EQ(hero->assignedWeapons.back(), chosen);
  EXPECT_EQ(std::count(hero->unassignedWeapons.begin(), hero->unassignedWeapons.end(), chosen), 0);
  std::size_t before = hero->unassignedWeapons.size();
  // The size is the first index that is not valid; with six weapons left after the first call the
  // lists would have entries 0 to 5 only.
  hero->AddWeapon(static_cast<int>(before));  // past the end: nothing
  EXPECT_EQ(hero->unassignedWeapons.size(), before);
  hero->AddWeapon(*chosen);  // not in the list any more: only appended again
  EXPECT_EQ(hero->unassignedWeapons.size(), before);
}

// A profile may name a hero or a map that the scene lacks. Each is logged as an error, and the
// start still goes far enough for the hero to move.
TEST_F(PlayerControllerTest, IndicesTheSceneDoesNotHaveAreLoggedNotFatal) {
  StartRun([](myPlayerModel& pm) {
    pm.当前选中 = 9;
    pm.当前地图 = -1;
  });
  EXPECT_TRUE(world.log().Contains("the arena has no hero character 9", LogLevel::Error));
  EXPECT_TRUE(world.log().Contains("the arena has no map -1", LogLevel::Error));
  EXPECT_TRUE(hero->assignedWeapons.empty()) << "no starting weapon for a hero index past the list";
  Hold(1, 0);
  world.Step(10);
  EXPECT_GT(hero->transform().position().x, 0.0f) << "the hero still moves";
}

TEST_F(PlayerControllerTest, ASceneWithAnAssignedWeaponGetsNoStartingWeapon) {
  saveControl::instance().InitializeData();
  // Loads the scene without running a frame, so the hero's start step is still to come and the
  // list can be filled before it looks.
  world.engine().LoadSceneNow("Main");
  auto* h = PlayerController::instance.get();
  ASSERT_NE(h, nullptr);
  Ref<Weapon> preset = h->unassignedWeapons[4];
  h->assignedWeapons.push_back(preset);  // as if the scene had set it up
  world.Step();
  EXPECT_EQ(h->assignedWeapons.size(), 1u);
  EXPECT_EQ(h->assignedWeapons[0], preset);
  // The weapon was appended by hand and never taken out of this list, so all seven are still here;
  // six would mean that a starting weapon had been added.
  EXPECT_EQ(h->unassignedWeapons.size(), 7u);
}

}
}
