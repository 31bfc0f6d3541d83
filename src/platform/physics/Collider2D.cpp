/*
 * Forwards collider lifetime and setter changes to the current PhysicsState; without one, setters
 * only store their values.
 */
#include "platform/content/Reflect.h"
#include "platform/physics/WorldState.h"

namespace ember {

EMBER_COMPONENT(CircleCollider2D);
EMBER_COMPONENT(BoxCollider2D);

Collider2D::~Collider2D() {
  // False discards the exit events this removal queues and also destroys a parked fixture, which
  // would otherwise keep pointing here.
  if (PhysicsState* s = PhysicsState::Current()) s->RemoveCollider(*this, false);
}

void Collider2D::OnEnable() {
  if (PhysicsState* s = PhysicsState::Current()) s->AddCollider(*this);
}

void Collider2D::OnDisable() {
  if (PhysicsState* s = PhysicsState::Current()) s->RemoveCollider(*this, true);
}

void Collider2D::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  PhysicsState* s = PhysicsState::Current();
  // Outside the world the flag suffices: AttachCollider reads it later, and Unpark drops a parked
  // fixture whose sensor state differs.
  if (!s || colliderSlot_ < 0) return;
  // A touching contact keeps the kind it began with, so the fixture is made anew.
  s->RemoveCollider(*this, true);
  // Exit handlers run by RemoveCollider may have disabled this collider.
  if (isActiveAndEnabled()) s->AddCollider(*this);
}

void Collider2D::SetOffset(glm::vec2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  // Refits using the world scale recorded at the last sync; does nothing while colliderSlot_ is
  // negative.
  if (PhysicsState* s = PhysicsState::Current()) s->Reshape(*this);
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void BoxCollider2D::SetSize(glm::vec2 size) {
  size_ = size;
  ShapeChanged();
}

}
