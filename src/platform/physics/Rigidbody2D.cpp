/*
 * Ties a Rigidbody2D to the b2Body that the physics state manages for it. Setters store the value
 * in the component first, so it is kept while there is no body. Gravity scale, drag and velocity
 * then go straight to the body, while type, fixed rotation and mass go through PhysicsState.
 */
#include "platform/content/Reflect.h"
#include "platform/physics/WorldState.h"

namespace ember {

EMBER_COMPONENT(Rigidbody2D);

Rigidbody2D::~Rigidbody2D() {
  // False drops the exit events, so no game code is called on behalf of a half-destroyed
  // component.
  if (PhysicsState* s = PhysicsState::Current()) s->RemoveBody(*this, false);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsState* s = PhysicsState::Current()) s->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
  if (PhysicsState* s = PhysicsState::Current()) s->RemoveBody(*this, true);
}

void Rigidbody2D::SetBodyType(BodyType type) {
  bodyType_ = type;
  if (PhysicsState* s = PhysicsState::Current()) s->BodySettingsChanged(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (PhysicsState* s = PhysicsState::Current()) s->BodySettingsChanged(*this);
}

void Rigidbody2D::SetLinearDrag(float drag) {
  linearDrag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetMass(float mass) {
  mass_ = mass;
  if (PhysicsState* s = PhysicsState::Current()) s->BodySettingsChanged(*this);
}

glm::vec2 Rigidbody2D::velocity() const {
  // Without a body this is the last velocity set, not the last one simulated.
  if (!body_) return velocity_;
  const b2Vec2& v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
  velocity_ = velocity;
  if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
  // Without a body the push is dropped, not saved for later.
  if (!body_) return;
  // An impulse changes velocity at once: 6 on a dynamic body of mass 2 adds 3. A force acts over
  // the next step. True wakes a sleeping body.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  else
    body_->ApplyForceToCenter({force.x, force.y}, true);
}

glm::vec2 Rigidbody2D::position() const {
  if (!body_) return glm::vec2(transform().position());
  const b2Vec2& p = body_->GetPosition();
  return {p.x, p.y};
}

void Rigidbody2D::MovePosition(glm::vec2 position) {
  PhysicsState* s = PhysicsState::Current();
  // With no step to carry the move out, the transform is set directly and keeps its z.
  if (!body_ || !s || body_->GetType() == b2_staticBody) {
    glm::vec3 p = transform().position();
    transform().SetPosition({position, p.z});
    return;
  }
  // One target is held, so a later call replaces it.
  moveTarget_ = position;
  s->QueueMove(*this);
}

}
