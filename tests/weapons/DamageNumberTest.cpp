// Floating damage numbers: rounding, colours, rising and retiring, and the reuse list.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "arena/EnemyArena.h"
#include "platform/ui/Text.h"
#include "weapons/DamageNumber.h"

namespace ember::test {
namespace {

class DamageNumberTest : public ::testing::Test {
 protected:
  EnemyArena arena;
  DamageNumberController& numbers = *DamageNumberController::instance;
  Transform& canvas = numbers.numberCanvas->transform();

  /// The widget last made by the controller (new widgets go last under the canvas).
  DamageNumber& Newest() {
    return *canvas.GetChild(canvas.childCount() - 1).object().GetComponent<DamageNumber>();
  }
};

TEST_F(DamageNumberTest, ShowsTheRoundedValueInItsColourWhereTheHitWas) {
  struct Case {
    float damage;
    const char* shown;
    bool red;
  };
  Case cases[] = {{7.5f, "8", false}, {6.5f, "6", true},    {0.4f, "0", false},  {2.5f, "2", false},
                  {3.5f, "4", true},  {12.0f, "12", false}, {-3.0f, "-3", false}};
  float x = 0;
  for (Case c : cases) {
    SCOPED_TRACE(c.damage);
    glm::vec3 at(x += 1, 2, 0);
    int before = canvas.childCount();
    numbers.SpawnDamage(c.damage, at, c.red);
    ASSERT_EQ(canvas.childCount(), before + 1) << "none idle: a new widget";
    DamageNumber& n = Newest();
    EXPECT_TRUE(n.object().activeSelf());
    EXPECT_EQ(n.damageText->text, c.shown);
    EXPECT_EQ(n.damageText->color, c.red ? Color::Red() : Color::White());
    EXPECT_NEAR(glm::length(n.transform().position() - at), 0.0f, 1e-4f);
  }
}

TEST_F(DamageNumberTest, RisesAtItsSpeedAndRetiresAfterItsLifetime) {
  numbers.SpawnDamage(3, {0, 0, 0}, false);
  DamageNumber& n = Newest();
  ASSERT_EQ(n.lifetime, 0.8f);
  arena.Step(30);
  EXPECT_TRUE(n.object().activeSelf());
  EXPECT_NEAR(n.transform().position().y, 0.5f * n.floatSpeed, 1e-3f);
  EXPECT_EQ(numbers.idleCount(), 0u);
  arena.Step(30);
  EXPECT_FALSE(n.object().activeSelf());
  EXPECT_EQ(numbers.idleCount(), 1u);

  n.lifetime = 0;  // a widget without a lifetime stays
  numbers.SpawnDamage(4, {0, 0, 0}, false);
  arena.Step(120);
  EXPECT_TRUE(n.object().activeSelf());
}

TEST_F(DamageNumberTest, WidgetsAreReusedInTheOrderTheyRetired) {
  int before = canvas.childCount();
  numbers.SpawnDamage(1, {0, 0, 0}, false);
  DamageNumber& a = Newest();
  numbers.SpawnDamage(2, {1, 0, 0}, false);
  DamageNumber& b = Newest();
  ASSERT_EQ(canvas.childCount(), before + 2) << "two hits in one frame, two widgets";

  numbers.PlaceInPool(b);
  numbers.PlaceInPool(a);
  EXPECT_FALSE(a.object().activeSelf());
  numbers.SpawnDamage(5, {2, 0, 0}, true);
  EXPECT_TRUE(b.object().activeSelf());
  EXPECT_FALSE(a.object().activeSelf());
  EXPECT_EQ(b.damageText->text, "5");
  EXPECT_EQ(b.damageText->color, Color::Red());
  EXPECT_EQ(b.lifeCounter(), b.lifetime) << "a full life again";
  numbers.SpawnDamage(6, {3, 0, 0}, false);
  EXPECT_TRUE(a.object().activeSelf());
  EXPECT_EQ(a.damageText->text, "6");
  EXPECT_EQ(a.damageText->color, Color::White());
  EXPECT_EQ(canvas.childCount(), before + 2) << "no widget made while one was idle";
}

}
}
