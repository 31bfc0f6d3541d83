// Floating damage numbers: rounding, colours, rising and retiring, and the reuse list.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "arena/EnemyArena.h"
#include "platform/ui/Text.h"
#include "progression/GameSettings.h"
#include "weapons/DamageNumber.h"

namespace ember::test {
namespace {

// Drives the arena's damage number controller through its public calls and reads the results from
// the widgets under its canvas. A hit takes an idle widget or makes a new one; the widget rises,
// fades, and goes back to the idle list when its lifetime is over. Time passes through the arena's
// steps, 60 to the second. Two game settings switch the numbers on and choose the tidy mode, in
// which close hits on one target are added up and the number of widgets is capped.
class DamageNumberTest : public ::testing::Test {
 protected:
  // The order of these members matters: they are initialised from top to bottom, and the two
  // references are bound through the controller instance, which has to exist by then.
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
  // Exact halves round to the even neighbour: 6.5 shows 6 and 2.5 shows 2, while 7.5 shows 8 and
  // 3.5 shows 4.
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
  // The first 30 frames are 0.5 s, short of the 0.8 s lifetime; these 30 bring the age to 1 s,
  // past it.
  arena.Step(30);
  EXPECT_FALSE(n.object().activeSelf());
  EXPECT_EQ(numbers.idleCount(), 1u);

  // The widget is idle at this point and is the one on the idle list, so the next hit takes it and
  // n refers to the number being shown.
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

  // Retired against the order in which they were made, so the next hit taking b shows that the
  // time of retiring decides, not the place under the canvas.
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

void UseNumbers(bool on, bool tidy) {
  // Starts from the current settings, so that the other options keep their values.
  GameSettings s = GameSettings::Current();
  s.damageNumbers = on;
  s.tidyDamageNumbers = tidy;
  GameSettings::Set(s);
}

TEST_F(DamageNumberTest, TidyNumbersAddCloseHitsOnOneTargetAndOffShowsNone) {
  struct Case {
    bool on, tidy;
    float secondHitAfter;  // seconds between two hits on one target
    int widgets;           // numbers showing after both
    const char* newest;
  };
  // Alone, 3.6 and 4.4 both show as 4; added up they show 8. In tidy mode a gap of 0.05 s still
  // joins the two hits, and one of 0.2 s does not.
  const Case cases[] = {
      {true, true, 0.0f, 1, "8"},       {true, true, 0.05f, 1, "8"},  {true, true, 0.2f, 2, "4"},
      {true, false, 0.0f, 2, "4"},      {true, false, 0.05f, 2, "4"}, {false, true, 0.0f, 0, nullptr},
      {false, false, 0.0f, 0, nullptr},
  };
  // The addresses serve as the identity of a target; the values are not used.
  int targetA = 0, targetB = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "on " << c.on << " tidy " << c.tidy << " after " << c.secondHitAfter);
    UseNumbers(c.on, c.tidy);
    arena.Step(120);  // every earlier number has retired
    ASSERT_EQ(numbers.shownCount(), 0u);
    numbers.SpawnDamage(3.6f, {0, 0, 0}, false, &targetA);
    // With a gap of 0 no frame runs, so both hits fall into the same frame.
    if (c.secondHitAfter > 0) arena.StepSeconds(c.secondHitAfter);
    numbers.SpawnDamage(4.4f, {0, 0, 0}, false, &targetA);
    EXPECT_EQ(numbers.shownCount(), static_cast<std::size_t>(c.widgets));
    const DamageNumber* latest = nullptr;
    int forA = 0;
    for (int i = 0; i < canvas.childCount(); ++i) {
      const auto* n = canvas.GetChild(i).object().GetComponent<DamageNumber>();
      if (!n->object().activeSelf() || n->source() != &targetA) continue;
      ++forA;
      // Two numbers from one frame have the same age; the comparison then lets the later child
      // win.
      if (!latest || n->age() <= latest->age()) latest = n;
    }
    EXPECT_EQ(forA, c.widgets);
    if (c.newest) {
      ASSERT_TRUE(latest);
      EXPECT_EQ(latest->damageText->text, c.newest) << "3.6 + 4.4 shows 8";
    }
    // A hit on another target is always a number of its own.
    numbers.SpawnDamage(1, {0, 0, 0}, false, &targetB);
    EXPECT_EQ(numbers.shownCount(), static_cast<std::size_t>(c.widgets + (c.on ? 1 : 0)));
  }
}

TEST_F(DamageNumberTest, TidyNumbersKeepTheCapAndRetireTheOldestFirst) {
  UseNumbers(true, true);
  // One element per hit gives each hit a target of its own, so none are added together and the cap
  // alone limits the count. The vector keeps its size, which keeps the addresses valid.
  std::vector<int> targets(DamageNumberController::kTidyCap + 60);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    numbers.SpawnDamage(static_cast<float>(i), {0, 0, 0}, false, &targets[i]);
    // A frame passes once in 40 hits, so the numbers fall into groups of different ages while hits
    // within a group share theirs.
    if (i % 40 == 0) arena.Step();
    ASSERT_LE(numbers.shownCount(), DamageNumberController::kTidyCap);
  }
  int showing = 0;
  for (int i = 0; i < canvas.childCount(); ++i) showing += canvas.GetChild(i).object().activeSelf() ? 1 : 0;
  EXPECT_EQ(showing, static_cast<int>(DamageNumberController::kTidyCap)) << "what shows is what is counted";
  EXPECT_EQ(canvas.childCount(), static_cast<int>(DamageNumberController::kTidyCap))
      << "retired widgets are reused, not more made";
  // The 60 oldest went: what shows runs from the 61st to the last.
  int lowest = 1 << 30, highest = -1;
  for (int i = 0; i < canvas.childCount(); ++i) {
    const SceneObject& o = canvas.GetChild(i).object();
    if (!o.activeSelf()) continue;
    // The hit's index was passed as its damage, so the text tells when the number was spawned.
    // With 60 hits more than the cap, indices 0 to 59 must be gone.
    int shown = std::stoi(o.GetComponent<DamageNumber>()->damageText->text);
    lowest = std::min(lowest, shown);
    highest = std::max(highest, shown);
  }
  EXPECT_EQ(lowest, 60);
  EXPECT_EQ(highest, static_cast<int>(targets.size()) - 1);
}

TEST_F(DamageNumberTest, PopsThenFadesAndABiggerHitIsBigger) {
  numbers.SpawnDamage(5, {0, 0, 0}, false);
  DamageNumber& small = Newest();
  numbers.SpawnDamage(500, {0, 0, 0}, false);
  DamageNumber& big = Newest();
  EXPECT_GT(big.damageText->fontSize, small.damageText->fontSize);
  EXPECT_LT(small.damageText->drawScale, 1.0f) << "starts small";
  float largest = 0;
  for (int i = 0; i < 12; ++i) {
    arena.Step();
    largest = std::max(largest, small.damageText->drawScale);
  }
  EXPECT_GT(largest, 1.1f) << "grows past its size";
  EXPECT_FLOAT_EQ(small.damageText->drawScale, 1.0f) << "and settles";
  EXPECT_FLOAT_EQ(small.damageText->tint.a, 1.0f);
  // The loop above used 12 frames, or 0.2 s. For a lifetime of 0.8 s this steps 0.68 - 0.2 = 0.48
  // s, leaving the number at 85% of its life.
  arena.StepSeconds(small.lifetime * 0.85 - 12.0 / 60);
  EXPECT_TRUE(small.object().activeSelf());
  EXPECT_LT(small.damageText->tint.a, 0.6f) << "fading near its end";
  EXPECT_EQ(small.damageText->color, Color::White()) << "the colour itself is kept";
  EXPECT_GT(small.damageText->outlineColor.a, 0.5f) << "a dark rim";
}

}
}
