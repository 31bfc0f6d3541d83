#include <algorithm>
#include <stdexcept>

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/physics/WorldState.h"

namespace ember {
namespace {

PhysicsWorld* current = nullptr;

// Smallest radius or half extent handed to Box2D. A collider scaled to 0 keeps this size and
// is filtered out of contacts and queries instead (see Collider2D).
constexpr float kMinExtent = 0.001f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType ToBox2D(BodyType type) {
  switch (type) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

}

// ---- PhysicsWorld

PhysicsWorld::PhysicsWorld(glm::vec2 gravity) {
  if (current) throw std::logic_error("only one PhysicsWorld may exist at a time");
  state_ = std::make_unique<PhysicsState>(b2Vec2(gravity.x, gravity.y));
  current = this;
  if (!Engine::Exists()) return;
  Engine& engine = Engine::Current();
  for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (std::size_t i = 0; i < scene->roots().size(); ++i) state_->PickUp(*scene->roots()[i]);
}

PhysicsWorld::~PhysicsWorld() {
  if (Engine::Exists()) Engine::Current().RemoveSystem(this);
  state_->ReleaseOwners();
  current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
  return current;
}

glm::vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = state_->world.GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(glm::vec2 gravity) {
  state_->world.SetGravity({gravity.x, gravity.y});
}

void PhysicsWorld::SetSleepingAllowed(bool allowed) {
  state_->sleepingAllowed = allowed;
  state_->world.SetAllowSleeping(allowed);
}

void PhysicsWorld::Simulate(float deltaTime) {
  state_->SyncTransforms();
  if (deltaTime > 0.0f) state_->Step(deltaTime);
  state_->Deliver();
}

void PhysicsWorld::SyncTransforms() {
  state_->SyncTransforms();
}

std::size_t PhysicsWorld::bodyCount() const {
  return state_->bodyCount();
}

// ---- PhysicsState: bodies and colliders

PhysicsState::PhysicsState(b2Vec2 gravity) : world(gravity) {
  world.SetContactListener(this);
  world.SetContactFilter(this);
  world.SetAllowSleeping(false);
}

PhysicsState* PhysicsState::Current() {
  return current ? current->state_.get() : nullptr;
}

void PhysicsState::PickUp(SceneObject& object) {
  if (!object.activeInHierarchy()) return;
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (!c->enabled()) continue;
    if (auto* rb = dynamic_cast<Rigidbody2D*>(c))
      AddBody(*rb);
    else if (auto* collider = dynamic_cast<Collider2D*>(c))
      AddCollider(*collider);
  }
  for (std::size_t i = 0; i < object.children().size(); ++i) PickUp(*object.children()[i]);
}

void PhysicsState::ForgetParked(Rigidbody2D& rb) {
  for (Collider2D* c : rb.parkedColliders_) {
    c->fixture_ = nullptr;
    c->attached_ = nullptr;
    c->parked_ = false;
  }
  rb.parkedColliders_.clear();
  rb.parked_ = nullptr;
}

namespace {
Rigidbody2D* OwnerOf(b2Body& body) {
  return reinterpret_cast<Rigidbody2D*>(body.GetUserData().pointer);
}
}

void PhysicsState::ReleaseOwners() {
  world.SetContactListener(nullptr);
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (Rigidbody2D* rb = OwnerOf(*b); rb && rb->parked_ == b) ForgetParked(*rb);
  for (ColliderRecord& r : colliders_) {
    Collider2D& c = *r.collider;
    c.fixture_ = nullptr;
    c.attached_ = nullptr;
    c.bodySlot_ = c.colliderSlot_ = -1;
  }
  for (BodyRecord& b : bodies_) {
    if (!b.rigidbody) continue;
    Rigidbody2D& rb = *b.rigidbody;
    b2Vec2 v = b.body->GetLinearVelocity();
    rb.velocity_ = {v.x, v.y};
    rb.body_ = nullptr;
    rb.slot_ = -1;
    rb.movePending_ = false;
    rb.colliders_.clear();
  }
  colliders_.clear();
  bodies_.clear();
  bodyOn_.clear();
}

void PhysicsState::AddBody(Rigidbody2D& rb) {
  if (rb.slot_ >= 0) return;
  if (rb.parked_) {
    Unpark(rb);
    return;
  }
  Transform& t = rb.transform();
  glm::vec3 p = WorldPosition(t);
  glm::quat q = WorldRotation(t);
  b2BodyDef def;
  def.type = ToBox2D(rb.bodyType_);
  def.position.Set(p.x, p.y);
  def.angle = PlanarAngle(q);
  if (def.type != b2_staticBody) def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
  def.gravityScale = rb.gravityScale_;
  def.fixedRotation = rb.fixedRotation_;
  def.linearDamping = rb.linearDrag_;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
  ListBody(rb, *world.CreateBody(&def), p, q);

  rb.shapeArea_ = rb.shapeInertia_ = 0.0f;
  AdoptColliders(rb.object(), rb, true);
  ApplyMass(rb);
  Deliver();
}

void PhysicsState::ListBody(Rigidbody2D& rb, b2Body& body, glm::vec3 position, glm::quat rotation) {
  rb.body_ = &body;
  rb.slot_ = static_cast<int>(bodies_.size());
  if (!RegisteredBodyOn(rb.object())) SetRegisteredBody(rb.object(), &rb);
  BodyRecord record;
  record.body = &body;
  record.transform = &rb.transform();
  record.rigidbody = &rb;
  record.position = position;
  record.rotation = rotation;
  record.bodyPosition = body.GetPosition();
  record.bodyAngle = body.GetAngle();
  record.movable = body.GetType() != b2_staticBody;
  bodies_.push_back(record);
}

void PhysicsState::AdoptColliders(SceneObject& object, Rigidbody2D& rb, bool top) {
  if (!object.activeInHierarchy()) return;
  // Below the body's own object, a nearer body keeps its colliders.
  if (!top && RegisteredBodyOn(object)) return;
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    auto* c = dynamic_cast<Collider2D*>(object.components()[i].get());
    if (!c || c->colliderSlot_ < 0 || c->attached_ == &rb) continue;
    DetachCollider(*c);
    AttachCollider(*c);
  }
  for (std::size_t i = 0; i < object.children().size(); ++i) AdoptColliders(*object.children()[i], rb, false);
}

void PhysicsState::RemoveBody(Rigidbody2D& rb, bool deliver) {
  if (rb.slot_ < 0) {
    if (!deliver && rb.parked_) DropParkedBody(rb);
    return;
  }
  // Going with its object (into a pool, most often): kept for its return.
  if (deliver && !rb.object().activeInHierarchy()) {
    Park(rb);
    return;
  }
  std::size_t mark = events_.size();
  b2Vec2 v = rb.body_->GetLinearVelocity();
  rb.velocity_ = {v.x, v.y};
  // The body takes its fixtures with it. Both lists keep their capacity, so switching pooled
  // bodies off and on does not allocate.
  orphans_.assign(rb.colliders_.begin(), rb.colliders_.end());
  rb.colliders_.clear();
  for (Collider2D* c : orphans_) {
    c->fixture_ = nullptr;
    c->attached_ = nullptr;
    RemoveColliderRecord(*c);
  }
  DestroyBodyRecord(rb.slot_);
  rb.body_ = nullptr;
  rb.slot_ = -1;
  rb.movePending_ = false;
  Unregister(rb);
  if (!deliver) {
    events_.erase(events_.begin() + static_cast<long>(mark), events_.end());
    return;
  }
  // Colliders that stay enabled (only the body was switched off) find the next body up, or
  // get their own static one.
  for (Collider2D* c : orphans_)
    if (c->isActiveAndEnabled()) AttachCollider(*c);
  Deliver();
}

void PhysicsState::Unregister(Rigidbody2D& rb) {
  if (RegisteredBodyOn(rb.object()) != &rb) return;
  SetRegisteredBody(rb.object(), nullptr);
  // A second registered body on the same object takes its place.
  for (const auto& c : rb.object().components())
    if (auto* other = dynamic_cast<Rigidbody2D*>(c.get()); other && other->slot_ >= 0) {
      SetRegisteredBody(rb.object(), other);
      break;
    }
}

void PhysicsState::Park(Rigidbody2D& rb) {
  b2Body* body = rb.body_;
  b2Vec2 v = body->GetLinearVelocity();
  rb.velocity_ = {v.x, v.y};
  // Every collider attached to it is on the object or below it, so inactive too.
  for (Collider2D* c : rb.colliders_) {
    RemoveColliderRecord(*c);
    c->parked_ = true;
  }
  rb.parkedColliders_.swap(rb.colliders_);  // colliders_ takes the empty list
  // Asleep drops its velocities and any force not yet applied, as a new body has none; switched
  // off, it leaves the broad phase and its contacts end (their exits are delivered below).
  body->SetAwake(false);
  body->SetEnabled(false);
  RemoveBodyRecord(rb.slot_);
  rb.parked_ = body;
  rb.body_ = nullptr;
  rb.slot_ = -1;
  rb.movePending_ = false;
  Unregister(rb);
  Deliver();
}

void PhysicsState::Unpark(Rigidbody2D& rb) {
  b2Body* body = rb.parked_;
  rb.parked_ = nullptr;
  Transform& t = rb.transform();
  glm::vec3 p = WorldPosition(t);
  glm::quat q = WorldRotation(t);
  // The settings as a new body would take them; the setters only kept them meanwhile.
  b2BodyType type = ToBox2D(rb.bodyType_);
  body->SetType(type);
  body->SetGravityScale(rb.gravityScale_);
  body->SetFixedRotation(rb.fixedRotation_);
  body->SetLinearDamping(rb.linearDrag_);
  body->SetSleepingAllowed(true);
  body->SetTransform(b2Vec2(p.x, p.y), PlanarAngle(q));
  ListBody(rb, *body, p, q);

  // The parked shapes that are still this body's come back as they are now; the rest go (a
  // collider enabled later attaches as any other).
  rb.colliders_.clear();
  rb.colliders_.swap(rb.parkedColliders_);
  std::size_t kept = 0;
  for (Collider2D* c : rb.colliders_) {
    c->parked_ = false;
    if (!c->isActiveAndEnabled() || NearestBody(*c) != &rb || c->fixture_->IsSensor() != c->isTrigger_) {
      body->DestroyFixture(c->fixture_);
      c->fixture_ = nullptr;
      c->attached_ = nullptr;
      continue;
    }
    ColliderRecord r;
    r.collider = c;
    r.transform = &c->transform();
    r.scale = WorldScale(*r.transform);
    r.layer = c->object().layer;
    SetFilter(*c, r.layer);
    FitShape(*c, r.scale, *c->fixture_->GetShape());
    if (c->isTrigger_) body->SetSleepingAllowed(false);
    c->colliderSlot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(r);
    rb.colliders_[kept++] = c;
  }
  rb.colliders_.resize(kept);
  AdoptColliders(rb.object(), rb, true);
  ApplyMass(rb);
  if (type != b2_staticBody) {
    body->SetLinearVelocity({rb.velocity_.x, rb.velocity_.y});
    body->SetAngularVelocity(0.0f);
  }
  body->SetAwake(true);
  body->SetEnabled(true);  // back in the broad phase; its pairs are found at the next step
  Deliver();
}

void PhysicsState::DropParkedBody(Rigidbody2D& rb) {
  world.DestroyBody(rb.parked_);
  ForgetParked(rb);
}

void PhysicsState::DropParkedFixture(Collider2D& c) {
  Rigidbody2D& rb = *c.attached_;
  rb.parked_->DestroyFixture(c.fixture_);
  std::erase(rb.parkedColliders_, &c);
  c.fixture_ = nullptr;
  c.attached_ = nullptr;
  c.parked_ = false;
}

Rigidbody2D* PhysicsState::NearestBody(const Collider2D& c) const {
  Rigidbody2D* rb = nullptr;
  for (const SceneObject* o = &c.object(); o && !rb; o = o->parent()) rb = RegisteredBodyOn(*o);
  return rb;
}

void PhysicsState::BodySettingsChanged(Rigidbody2D& rb) {
  if (!rb.body_) return;
  b2Body& body = *rb.body_;
  body.SetGravityScale(rb.gravityScale_);
  body.SetLinearDamping(rb.linearDrag_);
  body.SetFixedRotation(rb.fixedRotation_);
  b2BodyType type = ToBox2D(rb.bodyType_);
  if (body.GetType() != type) {
    body.SetType(type);  // ends the body's contacts
    bodies_[rb.slot_].movable = type != b2_staticBody;
  }
  ApplyMass(rb);
  Deliver();
}

void PhysicsState::QueueMove(Rigidbody2D& rb) {
  if (rb.movePending_) return;
  rb.movePending_ = true;
  moves_.push_back({Ref<Rigidbody2D>(rb), {}});
}

void PhysicsState::AddCollider(Collider2D& c) {
  if (c.colliderSlot_ >= 0) return;
  // Enabled before its body came back (or without it): attached as a new collider.
  if (c.parked_) DropParkedFixture(c);
  AttachCollider(c);
}

void PhysicsState::RemoveCollider(Collider2D& c, bool deliver) {
  // Parked by its body just before (the object is going inactive): it waits with the body,
  // unless the collider itself is going.
  if (c.parked_) {
    if (!deliver) DropParkedFixture(c);
    return;
  }
  if (c.colliderSlot_ < 0) return;
  std::size_t mark = events_.size();
  DetachCollider(c);
  if (deliver)
    Deliver();
  else
    events_.erase(events_.begin() + static_cast<long>(mark), events_.end());
}

void PhysicsState::AttachCollider(Collider2D& c) {
  Rigidbody2D* rb = NearestBody(c);
  b2Body* body;
  if (rb) {
    body = rb->body_;
  } else {
    Transform& t = c.transform();
    glm::vec3 p = WorldPosition(t);
    glm::quat q = WorldRotation(t);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = PlanarAngle(q);
    body = world.CreateBody(&def);
    BodyRecord record;
    record.body = body;
    record.transform = &t;
    record.collider = &c;
    record.position = p;
    record.rotation = q;
    record.bodyPosition = def.position;
    record.bodyAngle = def.angle;
    c.bodySlot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(record);
  }
  c.attached_ = rb;

  ColliderRecord record;
  record.collider = &c;
  record.transform = &c.transform();
  record.scale = WorldScale(*record.transform);
  record.layer = c.object().layer;
  SetFilter(c, record.layer);

  b2CircleShape circle;
  b2PolygonShape box;
  b2Shape& shape = c.kind_ == Collider2D::Kind::Circle ? static_cast<b2Shape&>(circle) : box;
  c.fixture_ = nullptr;  // FitShape reads the body from the fixture when there is one
  c.empty_ = false;
  FitShape(c, record.scale, shape);

  b2FixtureDef def;
  def.shape = &shape;
  def.density = 0.0f;  // mass is set explicitly (ApplyMass)
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  // Box2D's own category bits are 16 wide; layers need 32, so ShouldCollide filters instead.
  c.fixture_ = body->CreateFixture(&def);
  if (c.isTrigger_) body->SetSleepingAllowed(false);

  c.colliderSlot_ = static_cast<int>(colliders_.size());
  colliders_.push_back(record);
  if (rb) {
    rb->colliders_.push_back(&c);
    AddToMass(*rb, c);
  }
}

void PhysicsState::DetachCollider(Collider2D& c) {
  if (c.colliderSlot_ < 0) return;
  if (Rigidbody2D* rb = c.attached_) {
    rb->body_->DestroyFixture(c.fixture_);
    std::erase(rb->colliders_, &c);
    ApplyMass(*rb);
  } else {
    DestroyBodyRecord(c.bodySlot_);
    c.bodySlot_ = -1;
  }
  c.fixture_ = nullptr;
  c.attached_ = nullptr;
  RemoveColliderRecord(c);
}

void PhysicsState::RemoveColliderRecord(Collider2D& c) {
  int slot = c.colliderSlot_;
  colliders_[slot] = colliders_.back();
  colliders_[slot].collider->colliderSlot_ = slot;
  colliders_.pop_back();
  c.colliderSlot_ = -1;
}

void PhysicsState::DestroyBodyRecord(int slot) {
  world.DestroyBody(bodies_[slot].body);
  RemoveBodyRecord(slot);
}

void PhysicsState::RemoveBodyRecord(int slot) {
  bodies_[slot] = bodies_.back();
  BodyRecord& moved = bodies_[slot];
  if (moved.rigidbody)
    moved.rigidbody->slot_ = slot;
  else
    moved.collider->bodySlot_ = slot;
  bodies_.pop_back();
}

Rigidbody2D* PhysicsState::RegisteredBodyOn(const SceneObject& object) const {
  std::uint32_t index = object.handle().index;
  return index < bodyOn_.size() ? bodyOn_[index].get() : nullptr;
}

void PhysicsState::SetRegisteredBody(const SceneObject& object, Rigidbody2D* rb) {
  std::uint32_t index = object.handle().index;
  if (index >= bodyOn_.size()) {
    if (!rb) return;
    bodyOn_.resize(index + 1);
  }
  bodyOn_[index] = rb;
}

int PhysicsState::BodySlotOf(const Collider2D& c) const {
  return c.attached_ ? c.attached_->slot_ : c.bodySlot_;
}

void PhysicsState::SetFilter(Collider2D& c, int layer) {
  int index = layer & 31;
  c.category_ = 1u << index;
  c.mask_ = Layers::CollisionMask(index);
}

bool PhysicsState::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider2D* a = ColliderOf(fa);
  const Collider2D* b = ColliderOf(fb);
  if (a->empty_ || b->empty_) return false;
  return (a->category_ & b->mask_) && (b->category_ & a->mask_);
}

void PhysicsState::FitShape(Collider2D& c, glm::vec3 scale, b2Shape& shape) {
  const b2Body* body = c.fixture_ ? c.fixture_->GetBody() : bodies_[BodySlotOf(c)].body;
  const SceneObject& bodyObject = c.attached_ ? c.attached_->object() : c.object();
  b2Vec2 centre(c.offset_.x * scale.x, c.offset_.y * scale.y);
  float angle = 0.0f;
  if (&bodyObject != &c.object()) {
    // On a descendant of the body's object: placed by the world transforms as they are now.
    glm::vec3 w = c.transform().TransformPoint({c.offset_, 0.0f});
    centre = b2MulT(body->GetTransform(), b2Vec2(w.x, w.y));
    angle = PlanarAngle(c.transform().rotation()) - body->GetAngle();
  }
  float sx = std::abs(scale.x), sy = std::abs(scale.y);
  bool empty;
  if (c.kind_ == Collider2D::Kind::Circle) {
    float r = static_cast<const CircleCollider2D&>(c).radius() * std::max(sx, sy);
    empty = !(r > 0.0f);
    auto& circle = static_cast<b2CircleShape&>(shape);
    circle.m_p = centre;
    circle.m_radius = empty ? kMinExtent : std::max(r, kMinExtent);
  } else {
    glm::vec2 size = static_cast<const BoxCollider2D&>(c).size();
    float hx = 0.5f * size.x * sx, hy = 0.5f * size.y * sy;
    empty = !(hx > 0.0f && hy > 0.0f);
    static_cast<b2PolygonShape&>(shape).SetAsBox(empty ? kMinExtent : std::max(hx, kMinExtent),
                                                 empty ? kMinExtent : std::max(hy, kMinExtent), centre,
                                                 angle);
  }
  if (empty != c.empty_) {
    c.empty_ = empty;
    if (c.fixture_) c.fixture_->Refilter();
  }
}

void PhysicsState::Reshape(Collider2D& c) {
  if (c.colliderSlot_ < 0) return;
  FitShape(c, colliders_[c.colliderSlot_].scale, *c.fixture_->GetShape());
  b2Body* body = c.fixture_->GetBody();
  // A shape changed in place is seen by the broad phase only after the body is re-placed.
  body->SetTransform(body->GetPosition(), body->GetAngle());
  if (c.attached_) ApplyMass(*c.attached_);
}

void PhysicsState::ApplyMass(Rigidbody2D& rb) {
  // Centre of mass at the body's origin (the object's position); inertia from the shapes'
  // areas, so that a shape scaled to nothing cannot make it degenerate.
  rb.shapeArea_ = rb.shapeInertia_ = 0.0f;
  for (Collider2D* c : rb.colliders_) {
    if (c->empty_) continue;
    b2MassData shapeMass;
    c->fixture_->GetShape()->ComputeMass(&shapeMass, 1.0f);
    rb.shapeArea_ += shapeMass.mass;
    rb.shapeInertia_ += shapeMass.I;  // about the body's origin
  }
  SetMassFromSums(rb);
}

void PhysicsState::AddToMass(Rigidbody2D& rb, Collider2D& c) {
  // The same sums in the same order as ApplyMass, one collider further.
  if (!c.empty_) {
    b2MassData shapeMass;
    c.fixture_->GetShape()->ComputeMass(&shapeMass, 1.0f);
    rb.shapeArea_ += shapeMass.mass;
    rb.shapeInertia_ += shapeMass.I;
  }
  SetMassFromSums(rb);
}

void PhysicsState::SetMassFromSums(Rigidbody2D& rb) {
  b2Body& body = *rb.body_;
  if (body.GetType() != b2_dynamicBody) return;
  b2MassData mass;
  mass.mass = rb.mass_ > 0.0f ? rb.mass_ : 1.0f;
  mass.center.SetZero();
  mass.I = rb.shapeArea_ > 0.0f ? mass.mass * rb.shapeInertia_ / rb.shapeArea_ : 0.0f;
  body.SetMassData(&mass);
}

// ---- the frame

void PhysicsState::SyncTransforms() {
  // Poses first: shapes on a body's descendants are placed relative to the body's new pose.
  for (BodyRecord& b : bodies_) {
    glm::vec3 p = WorldPosition(*b.transform);
    glm::quat q = WorldRotation(*b.transform);
    if (p == b.position && q == b.rotation) continue;
    float angle = q == b.rotation ? b.bodyAngle : PlanarAngle(q);
    b.position = p;
    b.rotation = q;
    b.bodyPosition.Set(p.x, p.y);
    b.bodyAngle = angle;
    b.body->SetTransform(b.bodyPosition, angle);
    if (b.movable) b.body->SetAwake(true);
  }
  for (ColliderRecord& r : colliders_) {
    glm::vec3 scale = WorldScale(*r.transform);
    int layer = r.transform->object().layer;
    if (scale == r.scale && layer == r.layer) continue;
    Collider2D& c = *r.collider;
    if (layer != r.layer) {
      r.layer = layer;
      SetFilter(c, layer);
      c.fixture_->Refilter();
    }
    if (scale != r.scale) {
      r.scale = scale;
      FitShape(c, scale, *c.fixture_->GetShape());
      if (c.attached_) ApplyMass(*c.attached_);
    }
    int slot = BodySlotOf(c);
    if (!bodies_[slot].reshaped) {
      bodies_[slot].reshaped = true;
      reshaped_.push_back(slot);
    }
  }
  // Changed shapes reach the broad phase only when the body is placed again (and new pairs
  // are looked for at the start of the next step).
  for (int slot : reshaped_) {
    b2Body* body = bodies_[slot].body;
    body->SetTransform(body->GetPosition(), body->GetAngle());
    bodies_[slot].reshaped = false;
  }
  reshaped_.clear();
}

void PhysicsState::Step(float dt) {
  // MovePosition: the velocity that reaches the target in this step, then the exact target.
  for (MoveRequest& m : moves_) {
    Rigidbody2D* rb = m.body.get();
    if (!rb || !rb->body_ || !rb->movePending_) continue;
    b2Body& body = *rb->body_;
    m.velocity = body.GetLinearVelocity();
    b2Vec2 target(rb->moveTarget_.x, rb->moveTarget_.y);
    body.SetLinearVelocity((1.0f / dt) * (target - body.GetPosition()));
    body.SetAwake(true);
  }

  world.Step(dt, kVelocityIterations, kPositionIterations);

  for (MoveRequest& m : moves_) {
    Rigidbody2D* rb = m.body.get();
    if (!rb || !rb->body_ || !rb->movePending_) continue;
    rb->movePending_ = false;
    b2Body& body = *rb->body_;
    body.SetTransform({rb->moveTarget_.x, rb->moveTarget_.y}, body.GetAngle());
    body.SetLinearVelocity(m.velocity);
  }
  moves_.clear();

  for (BodyRecord& b : bodies_) {
    if (!b.movable) continue;
    const b2Vec2& p = b.body->GetPosition();
    float angle = b.body->GetAngle();
    if (p == b.bodyPosition && angle == b.bodyAngle) continue;
    Transform& t = *b.transform;
    glm::vec3 position(p.x, p.y, b.position.z);
    glm::quat rotation = b.rotation;
    if (angle != b.bodyAngle)
      rotation = glm::angleAxis(angle - b.bodyAngle, glm::vec3(0.0f, 0.0f, 1.0f)) * rotation;
    if (t.object().parent()) {
      t.SetPosition(position);
      if (angle != b.bodyAngle) t.SetRotation(rotation);
      // Read back what the parents make of it, so that the next sync sees no move.
      b.position = t.position();
      b.rotation = t.rotation();
    } else {
      t.SetLocalPosition(position);
      t.SetLocalRotation(rotation);
      b.position = position;
      b.rotation = rotation;
    }
    b.bodyPosition = p;
    b.bodyAngle = angle;
  }
}

// ---- contact events

void PhysicsState::Collect(b2Contact* contact, bool begin) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  events_.push_back({Ref<Collider2D>(ColliderOf(a)), Ref<Collider2D>(ColliderOf(b)),
                     a->IsSensor() || b->IsSensor(), begin});
}

void PhysicsState::Deliver() {
  // A handler may deactivate or destroy things; their exits are appended and delivered by
  // this same loop, in order.
  if (delivering_ || events_.empty()) return;
  delivering_ = true;
  struct Done {
    PhysicsState& s;
    ~Done() {
      s.events_.clear();
      s.delivering_ = false;
    }
  } done{*this};
  for (std::size_t i = 0; i < events_.size(); ++i) {
    ContactEvent e = events_[i];
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) continue;
    SendTo(*a, *b, e.trigger, e.begin);
    a = e.a.get();
    b = e.b.get();
    if (a && b) SendTo(*b, *a, e.trigger, e.begin);
  }
}

void PhysicsState::SendTo(Collider2D& self, Collider2D& other, bool trigger, bool begin) {
  Ref<SceneObject> target(self.object());
  Ref<Collider2D> from(other);
  for (std::size_t i = 0;; ++i) {
    SceneObject* o = target.get();
    Collider2D* c = from.get();
    if (!o || !c || !o->activeInHierarchy() || i >= o->components().size()) return;
    Component& receiver = *o->components()[i];
    if (!receiver.enabled()) continue;
    if (trigger) {
      if (begin)
        receiver.OnTriggerEnter2D(*c);
      else
        receiver.OnTriggerExit2D(*c);
    } else {
      if (begin)
        receiver.OnCollisionEnter2D(*c);
      else
        receiver.OnCollisionExit2D(*c);
    }
  }
}

}
