#pragma once
// The 2D physics module: rigid bodies, colliders, contact events and queries, simulated by Box2D.
//
// The program makes one PhysicsWorld and adds it to the engine (Engine::AddSystem); the
// components below find it through PhysicsWorld::Current(). Lengths are world units, time is
// seconds, velocities are units per second. Bodies live in the XY plane; a body's angle is the
// object's rotation about Z.
//
// Contacts: after each step the world delivers OnTriggerEnter2D / OnTriggerExit2D (when either
// collider is a trigger) or OnCollisionEnter2D / OnCollisionExit2D to every enabled component of
// each collider's own object, when that object is active; `other` is the collider on the other
// side. Box2D's rule holds: a contact needs a dynamic body on one side. Overlaps made by moving a
// transform are seen in that frame's step; overlaps made by velocity are found at the end of
// the step that moves the body, so their events arrive one step later.
//
// A collider that leaves the world (its object deactivated or destroyed, the collider or its
// body disabled) ends its contacts at once, and the exit events are delivered right then,
// outside any Box2D call and while both colliders still exist: the leaving object's own
// components hear nothing (they are inactive), the other side hears its exit. A handler may
// deactivate or destroy anything; the events that causes join the same delivery, in order.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/content/Limits.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

class b2Body;
class b2Fixture;

namespace ember {

class Collider2D;
class PhysicsWorld;
struct PhysicsState;

enum class BodyType { Dynamic, Kinematic, Static };
/// Content names of BodyType: "Dynamic", "Kinematic", "Static".
inline std::span<const char* const> EnumNamesOf(BodyType) {
  static constexpr const char* names[] = {"Dynamic", "Kinematic", "Static"};
  return names;
}

enum class ForceMode2D { Force, Impulse };

/// A rigid body. It follows its object: a pose that game code gives the transform is taken
/// before each step (a teleport), and non-static bodies write their simulated pose back after
/// it. Colliders on this object and on descendants without a nearer Rigidbody2D belong to it
/// (decided when a collider or body is enabled; re-parenting does not move colliders).
/// The content fields are read when the body is made (OnEnable); the setters also change a live
/// body. The centre of mass is the object's position.
/// A body whose object is deactivated (a pooled enemy put away) keeps its Box2D body and the
/// shapes of its colliders, switched off and out of every contact and query, and takes them up
/// again when the object comes back: a body made anew each time would land elsewhere in
/// memory, and a crowd of such bodies makes every step slower.
class Rigidbody2D final : public Component {
 public:
  template <class V>
  void Reflect(V& v) {
    v("bodyType", bodyType_);
    v("gravityScale", gravityScale_, Between(-100, 100));
    v("fixedRotation", fixedRotation_);
    v("linearDrag", linearDrag_, AtLeast(0, 1000));
    v("mass", mass_, Above(0, 1e6));
  }

  ~Rigidbody2D() override;
  void OnEnable() override;
  void OnDisable() override;

  BodyType bodyType() const { return bodyType_; }
  /// Ends the body's contacts (exit events are delivered now); they begin again at the next step.
  void SetBodyType(BodyType type);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);
  /// Linear damping per second (0: none).
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  /// Mass of a dynamic body, whatever the sizes of its colliders.
  float mass() const { return mass_; }
  void SetMass(float mass);

  /// Linear velocity in units per second; kept and applied when the body is made.
  glm::vec2 velocity() const;
  void SetVelocity(glm::vec2 velocity);
  /// Pushes a dynamic body: a force (newtons, for the next step) or an impulse (N·s, now).
  void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
  /// World position of the body (the transform's while it has no body).
  glm::vec2 position() const;
  /// Moves the body to `position` by the end of the next step as motion (solid bodies on the
  /// way are pushed, not jumped into), then restores its velocity. Static bodies and bodies
  /// outside the world are placed at once.
  void MovePosition(glm::vec2 position);

  /// Colliders attached to this body now. Not retained: valid until a collider leaves the world.
  std::span<Collider2D* const> attachedColliders() const { return colliders_; }

 private:
  friend struct PhysicsState;

  BodyType bodyType_ = BodyType::Dynamic;
  float gravityScale_ = 1.0f;
  bool fixedRotation_ = false;
  float linearDrag_ = 0.0f;
  float mass_ = 1.0f;

  glm::vec2 velocity_{0.0f};  // while there is no body
  glm::vec2 moveTarget_{0.0f};
  bool movePending_ = false;
  b2Body* body_ = nullptr;    // owned by the world; null while not simulated
  b2Body* parked_ = nullptr;  // switched off while the object is inactive; null otherwise
  int slot_ = -1;             // index in the world's body list
  std::vector<Collider2D*, RecyclingAllocator<Collider2D*>> colliders_;
  // The colliders whose shapes stay on the parked body (their lists swap, so nothing allocates).
  std::vector<Collider2D*, RecyclingAllocator<Collider2D*>> parkedColliders_;
  // The sums of the colliders' unit-density areas and inertias, kept as colliders are attached,
  // so that attaching the n-th collider costs the same as the first.
  float shapeArea_ = 0.0f;
  float shapeInertia_ = 0.0f;
};

/// A shape on a body. A collider whose object has no Rigidbody2D (on itself or an ancestor)
/// gets a static body of its own that follows the transform every frame.
/// Sizes follow the object's world scale and are kept in step every frame without ending
/// contacts (the shape is changed in place). A collider whose scaled size is 0 (a scale of 0)
/// takes part in no contact and no query until it grows; meanwhile its Box2D shape keeps a
/// minimum extent of 1 mm, which Box2D needs. A collider on a descendant of its body's object is
/// placed relative to the body when it is made or its scale changes.
/// The category is the object's layer and the mask Layers::CollisionMask(layer), both taken
/// again when the object's layer changes.
class Collider2D : public Component {
 public:
  enum class Kind { Circle, Box };

  template <class V>
  void Reflect(V& v) {
    v("isTrigger", isTrigger_);
    v("offset", offset_, Between(-1e4, 1e4));
  }

  ~Collider2D() override;
  void OnEnable() override;
  void OnDisable() override;

  Kind kind() const { return kind_; }
  /// Triggers (Box2D sensors) report overlaps and push nothing.
  bool isTrigger() const { return isTrigger_; }
  /// Takes effect through a new shape: current contacts end now and begin again next step.
  void SetTrigger(bool trigger);
  /// Centre of the shape in the object's local space (scaled with the object).
  glm::vec2 offset() const { return offset_; }
  void SetOffset(glm::vec2 offset);
  /// The body this collider is attached to, or null for colliders on their own static body
  /// or outside the world.
  Rigidbody2D* attachedRigidbody() const { return attached_; }

 protected:
  explicit Collider2D(Kind kind) : kind_(kind) {}
  /// Called by the setters of the shapes: resizes the fixture in place.
  void ShapeChanged();

 private:
  friend struct PhysicsState;

  bool isTrigger_ = false;
  glm::vec2 offset_{0.0f};

  const Kind kind_;
  b2Fixture* fixture_ = nullptr;     // owned by the body; null while not in the world
  Rigidbody2D* attached_ = nullptr;  // null: on its own static body
  int bodySlot_ = -1;                // its own static body's index in the world's body list
  int colliderSlot_ = -1;            // index in the world's collider list
  std::uint32_t category_ = 0, mask_ = 0;
  bool empty_ = false;   // scaled size 0: out of contacts and queries
  bool parked_ = false;  // its fixture waits on the parked body of `attached_`
};

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Kind::Circle) {}
  template <class V>
  void Reflect(V& v) {
    Collider2D::Reflect(v);
    v("radius", radius_, Above(0, 1000));
  }
  /// Radius before scaling; the world radius is radius × max(|scale.x|, |scale.y|).
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Kind::Box) {}
  template <class V>
  void Reflect(V& v) {
    Collider2D::Reflect(v);
    v("size", size_, Above(0, 1000));
  }
  /// Full width and height before scaling (each axis scaled by the object's).
  glm::vec2 size() const { return size_; }
  void SetSize(glm::vec2 size);

 private:
  glm::vec2 size_{1.0f, 1.0f};
};

/// One ray hit. `collider` is valid until the next object or component destruction.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  glm::vec2 point{0.0f};
  /// Surface normal at `point` (against the ray for a collider holding the origin).
  glm::vec2 normal{0.0f};
  /// From the origin to `point`, in world units; `fraction` is distance / the ray's length.
  float distance = 0.0f;
  float fraction = 0.0f;
};

/// The simulation: owns the Box2D world, is stepped by the engine (frame step 4) and delivers
/// the contact events. One exists at a time; it is made and owned by the program, and must be
/// added to the engine to be stepped. Sleeping is off for the whole world by default (a
/// sleeping body misses new trigger overlaps); bodies with triggers never sleep in any case.
class PhysicsWorld final : public EngineSystem {
 public:
  /// Gravity in units per second squared. Components that are already active are picked up.
  explicit PhysicsWorld(glm::vec2 gravity = {0.0f, -9.81f});
  /// Takes every body out (no events) and removes itself from the engine.
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of this process, or null.
  static PhysicsWorld* Current();

  glm::vec2 gravity() const;
  void SetGravity(glm::vec2 gravity);
  void SetSleepingAllowed(bool allowed);

  /// Takes moved transforms and scale changes, steps Box2D by `deltaTime` seconds (no step at 0;
  /// 8 velocity and 3 position iterations), writes poses back and delivers the contact events.
  void Simulate(float deltaTime) override;
  /// Brings bodies and shapes in line with their transforms now (Simulate does this first);
  /// for queries after game code moved things in the same frame. Cost: one pass over bodies.
  void SyncTransforms();

  /// Bodies in the Box2D world (one per Rigidbody2D and one per collider without one); parked
  /// bodies of inactive objects do not count.
  std::size_t bodyCount() const;

  /// Queries against the shapes as they were at the last step or sync. `results` is cleared
  /// first; triggers are included; colliders of size 0 are not.
  void OverlapCircle(glm::vec2 centre, float radius, std::uint32_t layerMask,
                     std::vector<Collider2D*>& results) const;
  void Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t layerMask,
               std::vector<RaycastHit2D>& results) const;

 private:
  friend struct PhysicsState;
  std::unique_ptr<PhysicsState> state_;
};

/// Queries on PhysicsWorld::Current() (empty results when there is none). Each allocates its
/// result; the world's methods fill a vector the caller keeps instead.
struct Physics2D {
  /// Colliders whose shape overlaps the circle (an exact test, not only bounds), on layers in
  /// `layerMask`. Pointers are valid until the next object or component destruction.
  static std::vector<Collider2D*> OverlapCircleAll(glm::vec2 centre, float radius,
                                                   std::uint32_t layerMask = ~0u);
  /// Every collider the ray crosses within `distance` along `direction` (need not be unit
  /// length), nearest first. A collider that holds the origin is hit at distance 0.
  static std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                              std::uint32_t layerMask = ~0u);
  static void SyncTransforms();
};

}
