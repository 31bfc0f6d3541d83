/*
 * Runs circle overlaps and raycasts against small hand-placed scenes and compares the colliders
 * found with worked-out expectations. Each test builds its objects through the shared physics
 * fixture, then queries Physics2D statically, so nothing is passed between the two but the physics
 * world itself. Layer names must be defined before a mask is built from them. Overlap results are
 * compared as sets, ray hits as a sequence.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace ember::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

using PhysicsQueries = PhysicsTest;

// Keeps the order and any duplicates of the query result, so a collider reported twice fails the
// comparison.
std::vector<std::string> Names(const std::vector<Collider2D*>& colliders) {
  std::vector<std::string> names;
  for (Collider2D* c : colliders) names.push_back(c->name());
  return names;
}

TEST_F(PhysicsQueries, OverlapCircleAllTestsTheShapesNotTheirBounds) {
  Layers::Define(8, "Enemy");
  // A square of side 2 turned by 45°: a diamond |x| + |y| <= 1.414 inside bounds of ±1.414.
  SceneObject& diamond = SceneObject::Create("Diamond");
  diamond.transform().SetEulerAngles({0, 0, 45});
  diamond.AddComponent<BoxCollider2D>().SetSize({2, 2});
  Make("Disc", {5, 0}, {.radius = 1.0f});
  Make("Trigger", {-5, 0}, {.radius = 1.0f, .trigger = true});
  Make("Enemy", {0, 5}, {.radius = 1.0f, .layer = 8});
  Make("Vanished", {0, -5}, {.radius = 1.0f, .scale = 0.0f});

  // Every layer bit is set except Enemy's, so the same circle at (0, 5) finds the disc with ~0u
  // and nothing with this mask.
  std::uint32_t notEnemy = ~Layers::GetMask({"Enemy"});
  struct Case {
    glm::vec2 centre;
    float radius;
    std::uint32_t mask;
    std::vector<std::string> expected;
  } cases[] = {
      {{0.6f, 0.6f}, 0.2f, ~0u, {"Diamond"}},
      {{1.2f, 1.2f}, 0.2f, ~0u, {}},        // inside the diamond's bounds, outside the diamond
      {{6.1f, 0.0f}, 0.2f, ~0u, {"Disc"}},  // 1.1 from the centre
      {{5.9f, 0.9f}, 0.2f, ~0u, {}},        // 1.27 from the centre, inside the bounds
      {{-5.0f, 0.0f}, 0.1f, ~0u, {"Trigger"}},
      {{0.0f, 5.0f}, 0.1f, ~0u, {"Enemy"}},
      {{0.0f, 5.0f}, 0.1f, notEnemy, {}},
      {{0.0f, -5.0f}, 0.5f, ~0u, {}},  // a collider scaled to 0 is not there
      {{2.5f, 0.0f}, 2.6f, ~0u, {"Diamond", "Disc"}},
  };
  // In the last row the circle spans x from -0.1 to 5.1: it reaches the diamond and the Disc,
  // which starts at 4, but not the Trigger, which ends at -4.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre.x << ", " << c.centre.y << " r " << c.radius);
    EXPECT_THAT(Names(Physics2D::OverlapCircleAll(c.centre, c.radius, c.mask)),
                UnorderedElementsAreArray(c.expected));
  }
}

TEST_F(PhysicsQueries, QueriesSeeMovesAfterSync) {
  SceneObject& disc = Make("Disc", {0, 0}, {.radius = 0.5f});
  disc.transform().SetPosition({3, 0, 0});
  disc.transform().SetLocalScale(glm::vec3(2.0f));
  // Carries the new position and scale over to the physics world before the queries below. The
  // disc then spans x from 2 to 4; without the scale it would end at 3.5 and the probe at 3.9
  // would miss.
  Physics2D::SyncTransforms();
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 0.1f).empty());
  EXPECT_EQ(Physics2D::OverlapCircleAll({3.9f, 0}, 0.05f).size(), 1u) << "radius 1 at scale 2";
}

TEST_F(PhysicsQueries, RaycastAllHitsInOrderOfDistance) {
  Layers::Define(8, "Enemy");
  // Created out of order, so hits listed in creation order would fail. A disc's near side is 0.5
  // before its centre, hence 1.5 for Disc2.
  for (float x : {6.0f, 2.0f, 4.0f, 20.0f}) Make("Disc" + std::to_string(static_cast<int>(x)), {x, 0}, {});
  Make("Crate", {3, 0}, {.box = glm::vec2(1, 1), .layer = 8});
  Make("Above", {4, 3}, {});

  std::uint32_t notEnemy = ~Layers::GetMask({"Enemy"});
  struct Case {
    glm::vec2 origin;
    std::uint32_t mask;
    std::vector<std::string> names;
    std::vector<float> distances;
  } cases[] = {
      {{0, 0}, notEnemy, {"Disc2", "Disc4", "Disc6"}, {1.5f, 3.5f, 5.5f}},
      {{0, 0}, ~0u, {"Disc2", "Crate", "Disc4", "Disc6"}, {1.5f, 2.5f, 3.5f, 5.5f}},
      {{2, 0}, notEnemy, {"Disc2", "Disc4", "Disc6"}, {0.0f, 1.5f, 3.5f}},  // starts inside Disc2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin.x);
    // The direction need not be unit length; the ray is 10 long and misses Disc20.
    std::vector<RaycastHit2D> hits = Physics2D::RaycastAll(c.origin, {2, 0}, 10.0f, c.mask);
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit2D& h : hits) {
      names.push_back(h.collider->name());
      distances.push_back(h.distance);
      EXPECT_NEAR(h.fraction, h.distance / 10.0f, 1e-5f);
      EXPECT_NEAR(h.point.x, c.origin.x + h.distance, 1e-4f);
      // This holds for the ray that starts inside Disc2 too: its hit has distance 0 and a normal
      // facing against the ray.
      EXPECT_EQ(h.normal, glm::vec2(-1, 0));
    }
    EXPECT_THAT(names, ElementsAreArray(c.names));
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(distances.size(), c.distances.size());
    for (std::size_t i = 0; i < distances.size(); ++i) EXPECT_NEAR(distances[i], c.distances[i], 1e-4f) << i;
  }
  EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {0, 0}, 10.0f).empty()) << "no direction, no ray";
}

}
}
