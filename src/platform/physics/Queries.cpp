/*
 * Finds the colliders that touch a circle or lie along a ray. The static Physics2D calls go to the
 * current PhysicsWorld, which passes them to its PhysicsState, where Box2D callbacks gather the
 * results. With no current world the returned list is empty. Both queries clear the caller's
 * vector before filling it, and skip colliders that are flagged empty or outside the layer mask.
 * Neither calls SyncTransforms, so they see bodies where Box2D has them.
 */
#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/physics/WorldState.h"

namespace ember {
namespace {

// Rays longer than this are cut to it: Box2D needs finite end points.
constexpr float kMaxRayLength = 1.0e6f;

}

void PhysicsState::OverlapCircle(glm::vec2 centre, float radius, std::uint32_t layerMask,
                                 std::vector<Collider2D*>& results) {
  results.clear();
  // The negated test also turns away a NaN radius, which `radius < 0` would let through.
  if (!(radius >= 0.0f)) return;
  struct Query final : b2QueryCallback {
    b2CircleShape circle;
    std::uint32_t mask = 0;
    std::vector<Collider2D*>* out = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
      Collider2D* c = ColliderOf(fixture);
      // Returning true keeps the query going. A category of 4 passes mask 6 (4 & 6 is 4) but not
      // mask 3 (4 & 3 is 0).
      if (c->empty_ || !(c->category_ & mask)) return true;
      // The broad phase only knows enlarged bounds: test the shapes themselves.
      if (b2TestOverlap(&circle, 0, fixture->GetShape(), 0, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)),
                        fixture->GetBody()->GetTransform()))
        out->push_back(c);
      return true;
    }
  } query;
  // The centre is in world coordinates because the circle is tested with an identity transform.
  query.circle.m_p.Set(centre.x, centre.y);
  query.circle.m_radius = radius;
  query.mask = layerMask;
  query.out = &results;
  // A circle at (2, 3) with radius 1 searches from (1, 2) to (3, 4). The corners of that box lie
  // outside the circle, another reason for the exact test.
  b2AABB bounds;
  bounds.lowerBound.Set(centre.x - radius, centre.y - radius);
  bounds.upperBound.Set(centre.x + radius, centre.y + radius);
  world.QueryAABB(&query, bounds);
}

void PhysicsState::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t layerMask,
                           std::vector<RaycastHit2D>& results) {
  results.clear();
  float length = glm::length(direction);
  // A zero direction would divide by zero below, and NaN fails both tests. Distance 0 passes and
  // finds just the shapes around the origin.
  if (!(length > 0.0f) || !(distance >= 0.0f)) return;
  glm::vec2 unit = direction / length;
  distance = std::min(distance, kMaxRayLength);
  b2Vec2 start(origin.x, origin.y);

  // Box2D's ray cast skips shapes that hold the start point; they are hit at distance 0.
  struct Inside final : b2QueryCallback {
    b2Vec2 point;
    glm::vec2 normal;
    std::uint32_t mask = 0;
    std::vector<RaycastHit2D>* out = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
      Collider2D* c = ColliderOf(fixture);
      // Edge and chain shapes hold no points, so TestPoint fails for them and only the ray can
      // find them.
      if (!c->empty_ && (c->category_ & mask) && fixture->TestPoint(point))
        out->push_back({c, {point.x, point.y}, normal, 0.0f, 0.0f});
      return true;
    }
  } inside;
  inside.point = start;
  // No surface is crossed at the start point, so the normal faces back along the ray: direction
  // (3, 0) gives (-1, 0).
  inside.normal = -unit;
  inside.mask = layerMask;
  inside.out = &results;
  b2AABB bounds;
  bounds.lowerBound = start;
  bounds.upperBound = start;
  world.QueryAABB(&inside, bounds);

  if (distance > 0.0f) {
    struct Ray final : b2RayCastCallback {
      float distance = 0.0f;
      std::uint32_t mask = 0;
      std::vector<RaycastHit2D>* out = nullptr;
      float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                          float fraction) override {
        Collider2D* c = ColliderOf(fixture);
        if (c->empty_ || !(c->category_ & mask)) return -1.0f;  // ignore, go on
        // The fraction runs from 0 to 1 over the cut length: with distance 10, a hit at 0.25 is
        // stored as 2.5.
        out->push_back({c, {point.x, point.y}, {normal.x, normal.y}, fraction * distance, fraction});
        // Returning `fraction` instead would clip the ray at this hit and lose farther ones.
        return 1.0f;  // go on to the end of the ray
      }
    } ray;
    ray.distance = distance;
    ray.mask = layerMask;
    ray.out = &results;
    world.RayCast(&ray, start, {origin.x + unit.x * distance, origin.y + unit.y * distance});
  }
  // Nearest first, equal distances in the order found. An insertion sort: stable without the
  // scratch buffer std::stable_sort allocates, and a ray crosses few colliders.
  for (std::size_t i = 1; i < results.size(); ++i) {
    // Copied because the shifts overwrite this slot. For distances 0, 5, 2 the hit at 2 moves 5 up
    // one place and stops behind 0. The strict comparison keeps equal distances in order.
    RaycastHit2D hit = results[i];
    std::size_t j = i;
    for (; j > 0 && hit.distance < results[j - 1].distance; --j) results[j] = results[j - 1];
    results[j] = hit;
  }
}

void PhysicsWorld::OverlapCircle(glm::vec2 centre, float radius, std::uint32_t layerMask,
                                 std::vector<Collider2D*>& results) const {
  state_->OverlapCircle(centre, radius, layerMask, results);
}

void PhysicsWorld::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t layerMask,
                           std::vector<RaycastHit2D>& results) const {
  state_->Raycast(origin, direction, distance, layerMask, results);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(glm::vec2 centre, float radius,
                                                     std::uint32_t layerMask) {
  std::vector<Collider2D*> results;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->OverlapCircle(centre, radius, layerMask, results);
  return results;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                                std::uint32_t layerMask) {
  std::vector<RaycastHit2D> results;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Raycast(origin, direction, distance, layerMask, results);
  return results;
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}
