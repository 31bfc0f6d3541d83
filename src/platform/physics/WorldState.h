#pragma once
// Private to the physics module: the Box2D world and what the module keeps beside it. The
// components call in here; PhysicsWorld is its public face.

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace ember {

/// One Box2D body. Records sit in a dense array (swap-removed) so that the per-frame passes
/// touch no hash table; the owner keeps its index.
struct BodyRecord {
  b2Body* body = nullptr;
  Transform* transform = nullptr;    // of the object the body follows; valid while the body exists
  Rigidbody2D* rigidbody = nullptr;  // null: the static body of `collider`
  Collider2D* collider = nullptr;
  glm::vec3 position{0.0f};  // the transform's world pose when the body last matched it
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  b2Vec2 bodyPosition{0.0f, 0.0f};  // the body's pose at that time
  float bodyAngle = 0.0f;           // radians
  bool movable = false;             // not static: the simulation moves it
  bool reshaped = false;            // listed in reshaped_ during a sync
};

struct ColliderRecord {
  Collider2D* collider = nullptr;
  Transform* transform = nullptr;
  glm::vec3 scale{1.0f};  // world scale the shape was made for
  int layer = 0;          // layer the filter was made for
};

/// A begin or end reported by Box2D, delivered once Box2D has returned.
struct ContactEvent {
  Ref<Collider2D> a, b;
  bool trigger = false;
  bool begin = false;
};

struct MoveRequest {
  Ref<Rigidbody2D> body;
  b2Vec2 velocity{0.0f, 0.0f};  // restored after the step
};

struct PhysicsState final : b2ContactListener, b2ContactFilter {
  explicit PhysicsState(b2Vec2 gravity);
  /// The state of PhysicsWorld::Current(), or null.
  static PhysicsState* Current();

  // Called by the components from their lifecycle and setters (never during a Box2D call).
  void AddBody(Rigidbody2D& rb);
  /// `deliver`: hand the exit events to the game now; else drop them and leave the body's
  /// colliders out of the world (the owner is being torn down without its lifecycle).
  void RemoveBody(Rigidbody2D& rb, bool deliver);
  void BodySettingsChanged(Rigidbody2D& rb);
  void QueueMove(Rigidbody2D& rb);
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider, bool deliver);
  void Reshape(Collider2D& collider);

  /// Adds the bodies and colliders of a subtree that are already enabled.
  void PickUp(SceneObject& object);
  /// Forgets every owner (the world is going); the Box2D world goes with this object.
  void ReleaseOwners();

  std::size_t bodyCount() const { return bodies_.size(); }
  void SyncTransforms();
  void Step(float deltaTime);
  void Deliver();

  void OverlapCircle(glm::vec2 centre, float radius, std::uint32_t layerMask,
                     std::vector<Collider2D*>& results);
  void Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t layerMask,
               std::vector<RaycastHit2D>& results);

  // Box2D is locked while these run: they only read and record.
  void BeginContact(b2Contact* contact) override { Collect(contact, true); }
  void EndContact(b2Contact* contact) override { Collect(contact, false); }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  b2World world;
  bool sleepingAllowed = false;

 private:
  void Collect(b2Contact* contact, bool begin);
  void AttachCollider(Collider2D& collider);
  void DetachCollider(Collider2D& collider);
  void RemoveColliderRecord(Collider2D& collider);
  void DestroyBodyRecord(int slot);
  /// Takes the record out of the list; the b2Body stays.
  void RemoveBodyRecord(int slot);
  /// RemoveBody for an object going inactive: the body is switched off and kept with the shapes.
  void Park(Rigidbody2D& rb);
  /// AddBody for a parked body: switched on at the object's pose, with the shapes of the
  /// colliders that are still its own, enabled and of the same kind.
  void Unpark(Rigidbody2D& rb);
  /// Destroys a parked body (its owner is going) or one parked shape (its collider is going,
  /// or is enabled before its body).
  void DropParkedBody(Rigidbody2D& rb);
  void DropParkedFixture(Collider2D& collider);
  /// A parked body's owner and colliders forget it (the body is destroyed or going).
  static void ForgetParked(Rigidbody2D& rb);
  /// The body a collider attaches to now: the nearest registered one up from its object.
  Rigidbody2D* NearestBody(const Collider2D& collider) const;
  /// Puts a Rigidbody2D's body in the body list, at the pose its object has now.
  void ListBody(Rigidbody2D& rb, b2Body& body, glm::vec3 position, glm::quat rotation);
  void AdoptColliders(SceneObject& object, Rigidbody2D& rb, bool top);
  /// Fits the collider's shape to `scale` in its body's frame; refilters when it empties or fills.
  void FitShape(Collider2D& collider, glm::vec3 scale, b2Shape& shape);
  void SetFilter(Collider2D& collider, int layer);
  /// Recomputes the body's mass data from all its colliders.
  void ApplyMass(Rigidbody2D& rb);
  /// Adds one newly attached collider to the body's mass data.
  void AddToMass(Rigidbody2D& rb, Collider2D& collider);
  /// Sets the body's mass data from its sums.
  static void SetMassFromSums(Rigidbody2D& rb);
  int BodySlotOf(const Collider2D& collider) const;
  /// The Rigidbody2D on `object` that has a body in the world, or null (one look-up, however
  /// many components the object has).
  Rigidbody2D* RegisteredBodyOn(const SceneObject& object) const;
  void SetRegisteredBody(const SceneObject& object, Rigidbody2D* rb);
  /// The body leaves the world: its object's entry goes to another live body on it, if any.
  void Unregister(Rigidbody2D& rb);
  void SendTo(Collider2D& self, Collider2D& other, bool trigger, bool begin);

  std::vector<BodyRecord> bodies_;
  std::vector<ColliderRecord> colliders_;
  std::vector<ContactEvent> events_;  // reused; empty between deliveries
  std::vector<MoveRequest> moves_;
  std::vector<int> reshaped_;         // body slots whose shapes changed in this sync
  std::vector<Collider2D*> orphans_;  // RemoveBody's scratch: the removed body's colliders
  /// The registered body of each object, at the object's handle index. An entry is a Ref, so
  /// one left behind by a body or object that has gone finds nothing, whoever has the slot now.
  /// Entries are emptied, never erased: pooled bodies that come and go reuse their slots, and
  /// the table grows only with the handle table (to the most objects alive at once).
  std::vector<Ref<Rigidbody2D>> bodyOn_;
  bool delivering_ = false;
};

inline Collider2D* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// World pose of a transform; roots (most bodies) skip the walk up the parents.
inline glm::vec3 WorldPosition(const Transform& t) {
  return t.object().parent() ? t.position() : t.localPosition();
}
inline glm::quat WorldRotation(const Transform& t) {
  return t.object().parent() ? t.rotation() : t.localRotation();
}
inline glm::vec3 WorldScale(const Transform& t) {
  return t.object().parent() ? t.lossyScale() : t.localScale();
}

/// Angle in radians of the rotation's X axis in the XY plane.
inline float PlanarAngle(const glm::quat& q) {
  glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(x.y, x.x);
}

}
