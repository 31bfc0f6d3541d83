// The weapon kinds' level tables are checked when content is read: a number the kinds cannot
// use is a content error naming the file, the level and the field.

#include <gtest/gtest.h>

#include "WeaponFixture.h"
#include "platform/content/Reflect.h"

namespace ember::test {
namespace {

using WeaponStatsCheck = WeaponFixture;

TEST_F(WeaponStatsCheck, NumbersTheKindsCannotUseAreContentErrors) {
  const std::string good = R"("id": 0, "speed": 4, "damage": 5, "range": 1, "timeBetweenAttacks": 1, "amount": 2, "duration": 1)";
  struct Case {
    const char* change;  // replaces the field of the second level
    const char* where;
  } cases[] = {
      {R"("amount": 99999999999)", "stats/1/amount"},
      {R"("amount": 101)", "stats/1/amount"},
      {R"("amount": 0)", "stats/1/amount"},
      {R"("timeBetweenAttacks": 0)", "stats/1/timeBetweenAttacks"},
      {R"("damage": -3)", "stats/1/damage"},
      {R"("duration": 0)", "stats/1/duration"},
      {R"("range": 1e30)", "stats/1/range"},
      {R"("speed": -1)", "stats/1/speed"},
  };
  for (const Case& c : cases) {
    std::string field = std::string(c.change).substr(0, std::string(c.change).find(':'));
    std::string changed = good;
    auto at = changed.find(field);
    changed.replace(at, changed.find(',', at) == std::string::npos ? std::string::npos : changed.find(',', at) - at,
                    c.change);
    std::string scene =
        R"({"objects": [{"name": "Bad", "components": [{"type": "SpinWeapon", "icon": "sprite:Art/Weapons/orbitingFire", "stats": [{)" +
        good + "}, {" + changed + "}]}]}]}";
    try {
      arena.BuildScene(scene, "bad.json");
      ADD_FAILURE() << "accepted " << c.change;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
      EXPECT_EQ(e.file(), "bad.json");
    }
  }
  // The same table with good numbers reads.
  EXPECT_NO_THROW(arena.BuildScene(
      R"({"objects": [{"name": "Good", "components": [{"type": "SpinWeapon", "icon": "sprite:Art/Weapons/orbitingFire", "stats": [{)" +
      good + "}]}]}]}"));
}

}
}
