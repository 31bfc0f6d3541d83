#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent.
// Part of every SceneObject (not a separate component); world values are computed on demand.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string_view>

namespace ember {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    moved_ = p.x != 0.0f || p.y != 0.0f || p.z != 0.0f;
  }
  void SetLocalRotation(glm::quat q) {
    localRotation_ = q;
    turned_ = q.w != 1.0f || q.x != 0.0f || q.y != 0.0f || q.z != 0.0f;
  }
  void SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    scaled_ = s.x != 1.0f || s.y != 1.0f || s.z != 1.0f;
  }

  /// World position, rotation and (lossy) scale: the parent chain composed.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  /// Euler angles in degrees (world), applied Z, then X, then Y as rotations about fixed axes.
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(glm::vec3 degrees);
  void SetLocalEulerAngles(glm::vec3 degrees);
  /// Turns the object by `degrees` about the line through `point` (world) along `axis`: its
  /// position moves around the line and its rotation turns with it.
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  /// Unit axes of the world rotation.
  glm::vec3 up() const;
  glm::vec3 right() const;

  /// Point from local space into world space, and back.
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  /// Vector (a direction with its length) from local space into world space: the scales and
  /// rotations of the parent chain, no positions. Mirrors and 3D turns are kept.
  glm::vec3 TransformVector(glm::vec3 local) const;

  Transform* parent() const;
  /// Re-parents the object; with `worldPositionStays` its world placement is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform& GetChild(int index) const;
  /// Descendant by a "/"-separated path of names, or null.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();

 private:
  /// At the identity pose (no offset, turn or scale): composing with it changes nothing, so the
  /// walks up the parents step over it. Pools and folders that only hold objects are such
  /// parents, and the crowd's poses are read through them every frame.
  bool IsIdentity() const { return !moved_ && !turned_ && !scaled_; }

  SceneObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // Which parts of the local pose differ from the identity; kept by the setters (every write
  // of the pose goes through them).
  bool moved_ = false;
  bool turned_ = false;
  bool scaled_ = false;
};

/// Rotation of `degrees` about the Z, X and Y axes (in that order), as euler angles are applied.
glm::quat EulerDegrees(glm::vec3 degrees);
/// Rotation of `degrees` about `axis`.
glm::quat AngleAxis(float degrees, glm::vec3 axis);
/// `from` moved in a straight line towards `to` by at most `step`; exactly `to` when closer.
glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float step);

}
