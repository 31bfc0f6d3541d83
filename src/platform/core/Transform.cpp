/*
 * Computes world placement by walking from an object up through its parents, and turns world
 * values back into local ones for storage. Each level applies scale, then rotation, then offset,
 * and the inverse undoes them in the opposite order. World setters convert through the current
 * parent and end in the local setters, which keep the identity flags that the walks rely on.
 * SetParent moves ownership between objects and scenes, and can restore the world placement
 * afterwards.
 */
#include "platform/core/Transform.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace ember {

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float step) {
  glm::vec3 d = to - from;
  float distance = glm::length(d);
  // From 0 towards 10 along one axis, a step of 3 gives 3 and a step of 12 gives exactly 10. The
  // zero test prevents a division by zero when the step is negative.
  if (distance <= step || distance == 0.0f) return to;
  return from + d / distance * step;
}

glm::quat EulerDegrees(glm::vec3 d) {
  // Quaternion products act from right to left, so the Z turn comes first and the Y turn last.
  // eulerAngles depends on this same order.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

namespace {
float Wrap360(float degrees) {
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below.
  float w = std::fmod(degrees, 360.0f);
  if (w < 0) w += 360.0f;
  // fmod of a value just below 0 can round up to exactly 360.
  return w >= 360.0f ? 0.0f : w;
}
}

// The walks up the parents skip those at the identity pose (see IsIdentity): the numbers are
// the same as with them, but for the sign of a zero.

glm::vec3 Transform::position() const {
  glm::vec3 p = localPosition_;
  // Example: local (1,0,0) under a parent with scale 2, a 90 degree Z turn and offset (5,0,0)
  // becomes (2,0,0), then (0,2,0), then (5,2,0).
  for (const Transform* t = parent(); t; t = t->parent())
    if (!t->IsIdentity()) p = t->localRotation_ * (t->localScale_ * p) + t->localPosition_;
  return p;
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  for (const Transform* t = parent(); t; t = t->parent())
    if (t->turned_) q = t->localRotation_ * q;
  return q;
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  // Scales multiply per axis without regard to rotations, so a child turned under an unevenly
  // scaled parent gets only an approximate world scale.
  for (const Transform* t = parent(); t; t = t->parent())
    if (t->scaled_) s *= t->localScale_;
  return s;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  glm::vec3 p = local;
  for (const Transform* t = this; t; t = t->parent())
    if (!t->IsIdentity()) p = t->localRotation_ * (t->localScale_ * p) + t->localPosition_;
  return p;
}

glm::vec3 Transform::TransformVector(glm::vec3 local) const {
  glm::vec3 v = local;
  for (const Transform* t = this; t; t = t->parent())
    if (!t->IsIdentity()) v = t->localRotation_ * (t->localScale_ * v);
  return v;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  // The recursion reaches the root first, so each level receives a point already in its parent's
  // space. With the pose from the example in position(), (5,2,0) goes back through (0,2,0) and
  // (2,0,0) to (1,0,0).
  glm::vec3 x = parent() ? parent()->InverseTransformPoint(world) : world;
  if (IsIdentity()) return x;
  glm::vec3 s = localScale_;
  // An axis scaled to zero cannot be inverted; it yields 0 instead of an infinity that would
  // spread into stored positions.
  auto safe = [](float v) { return std::abs(v) < 1e-12f ? 0.0f : 1.0f / v; };
  return glm::inverse(localRotation_) * (x - localPosition_) * glm::vec3(safe(s.x), safe(s.y), safe(s.z));
}

void Transform::SetPosition(glm::vec3 world) {
  SetLocalPosition(parent() ? parent()->InverseTransformPoint(world) : world);
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  glm::quat turn = AngleAxis(degrees, axis);
  // A position of (2,0,0) turned 90 degrees about Z around (1,0,0) lands on (1,1,0).
  SetPosition(point + turn * (position() - point));
  // Normalizing keeps rounding errors from building up over repeated turns.
  SetRotation(glm::normalize(turn * rotation()));
}

void Transform::SetRotation(glm::quat world) {
  if (!parent()) {
    SetLocalRotation(world);
    return;
  }
  glm::quat turn = parent()->rotation();
  // Under an unturned parent the value is stored as given, without rounding from the inverse.
  bool straight = turn.w == 1.0f && turn.x == 0.0f && turn.y == 0.0f && turn.z == 0.0f;
  SetLocalRotation(straight ? world : glm::inverse(turn) * world);
}

glm::vec3 Transform::eulerAngles() const {
  // rotation = Ry * Rx * Rz; glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(rotation());
  float sx = -m[2][1];
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With X near 90 or -90 degrees, the Y and Z turns share one axis and cannot be told apart, so
    // Y takes the whole turn and Z is 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
  SetRotation(EulerDegrees(degrees));
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  SetLocalRotation(EulerDegrees(degrees));
}

glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}

Transform* Transform::parent() const {
  return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject& self = *owner_;
  if ((newParent ? &newParent->object() : nullptr) == self.parent_) return;
  // World values and the scene are read before detaching, because the parent chain that yields
  // them is gone afterwards.
  glm::vec3 worldPosition = position();
  glm::quat worldRotation = rotation();
  glm::vec3 worldScale = lossyScale();
  Scene* scene = self.scene();
  // Without a scene there is nowhere to put a new root.
  if (!newParent && !scene) return;

  std::unique_ptr<SceneObject> detached = self.ReleaseFromParent();
  if (newParent)
    newParent->object().AdoptChild(std::move(detached));
  else
    scene->Adopt(std::move(detached));
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 needs a local 3; for a parent scale near zero
    // the world value is kept.
    auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
    SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                   div(worldScale.z, parentScale.z)});
  }
}

int Transform::childCount() const {
  return static_cast<int>(owner_->children_.size());
}

Transform& Transform::GetChild(int index) const {
  return owner_->children_.at(index)->transform_;
}

Transform* Transform::Find(std::string_view path) const {
  const SceneObject* current = owner_;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    // The first child with a matching name is followed without backtracking, so a later namesake
    // is not searched. An empty path returns this transform itself.
    for (const auto& child : current->children_)
      if (child->name == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(&current->transform_);
}

int Transform::GetSiblingIndex() const {
  const auto& siblings = owner_->parent_ ? owner_->parent_->children_ : owner_->scene()->roots();
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == owner_) return static_cast<int>(i);
  return -1;
}

void Transform::SetAsLastSibling() {
  if (!owner_->parent_) return;
  auto& siblings = owner_->parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == owner_) {
      // Moved out before the erase, which then removes an empty slot instead of destroying the
      // object.
      auto self = std::move(siblings[i]);
      siblings.erase(siblings.begin() + static_cast<long>(i));
      siblings.push_back(std::move(self));
      return;
    }
}

}
