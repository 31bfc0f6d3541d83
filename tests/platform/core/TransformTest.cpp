// World poses through chains of parents, some of them at the identity pose (which the walks
// step over): every reading and setting agrees with the chain's matrices.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace ember::test {
namespace {

// The test builds a chain of parents for each case and, alongside it, works out the expected world
// matrix, rotation and scale with glm alone. It compares these with what the child's Transform
// reports, then sets a world pose on the child and reads it back. Finally it changes each parent
// from the root down and compares again, so a result remembered from the first readings, or a
// parent still passed over as identity, would show. Each case starts a new root, independent of
// the objects left from earlier cases.
struct Pose {
  glm::vec3 position{0.0f};
  // The constructor takes w first, so this is the rotation by nothing.
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

const Pose kIdentity;
const Pose kMoved{{2.0f, -3.0f, 0.5f}};
const Pose kTurned{{0.0f, 0.0f, 0.0f}, AngleAxis(35.0f, {0.0f, 0.0f, 1.0f})};
const Pose kScaled{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 0.5f, 1.0f}};
const Pose kMirrored{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 1.0f}};
const Pose kAll{{-1.0f, 4.0f, 0.0f}, AngleAxis(-70.0f, {0.0f, 0.0f, 1.0f}), {1.5f, 1.5f, 1.0f}};

glm::mat4 Matrix(const Pose& p) {
  // Read from right to left for a point: scaled first, then turned, then moved. Another order
  // would give different poses as soon as two parts are set.
  return glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
         glm::scale(glm::mat4(1.0f), p.scale);
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " [" << i << "]";
}

class TransformTest : public ::testing::Test {
 protected:
  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
};

TEST_F(TransformTest, WorldPosesThroughParentsAtAndAwayFromTheIdentity) {
  struct Case {
    const char* name;
    std::vector<Pose> parents;  // the root first
  };
  const Case cases[] = {
      {"identity parent", {kIdentity}},
      {"moved above an identity parent", {kMoved, kIdentity}},
      {"turned above an identity parent", {kTurned, kIdentity}},
      {"scaled above an identity parent", {kScaled, kIdentity}},
      {"mirrored above an identity parent", {kMirrored, kIdentity}},
      {"identity between turned and moved", {kTurned, kIdentity, kMoved}},
      {"all of it, identities in between", {kAll, kIdentity, kScaled, kIdentity, kTurned}},
  };
  const Pose self{{0.75f, 0.25f, 0.0f}, AngleAxis(20.0f, {0.0f, 0.0f, 1.0f}), {1.0f, 2.0f, 1.0f}};
  // Counts across the cases, not within one. The cases hold eight identity parents in total, so
  // the three setters in the switch each get their turn; restarting at 0 for each case would leave
  // the scale setter untested.
  int changes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* parent = nullptr;
    glm::mat4 chain(1.0f);
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 scale(1.0f);
    std::vector<Transform*> chainOf;
    for (const Pose& p : c.parents) {
      Transform& t = SceneObject::Create("parent", parent).transform();
      chainOf.push_back(&t);
      t.SetLocalPosition(p.position);
      t.SetLocalRotation(p.rotation);
      t.SetLocalScale(p.scale);
      parent = &t;
      // The parents come root first, so each new matrix goes on the right, nearest to the child.
      chain = chain * Matrix(p);
      turn = turn * p.rotation;
      // World scale is the plain product of the local scales by component. With a turn between
      // uneven scales the matrix also holds a shear, so the scale could not be read back from its
      // columns.
      scale = scale * p.scale;
    }
    Transform& t = SceneObject::Create("self", parent).transform();
    t.SetLocalPosition(self.position);
    t.SetLocalRotation(self.rotation);
    t.SetLocalScale(self.scale);

    glm::mat4 world = chain * Matrix(self);
    ExpectNear(t.position(), glm::vec3(world[3]), "position");
    glm::quat q = t.rotation(), expected = turn * self.rotation;
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f) << "rotation";
    ExpectNear(t.lossyScale(), scale * self.scale, "lossy scale");
    glm::vec3 local(1.0f, -2.0f, 0.0f);
    ExpectNear(t.TransformPoint(local), glm::vec3(world * glm::vec4(local, 1.0f)), "TransformPoint");
    // With w = 0 the translation drops out, while the 1 used for a point keeps it.
    ExpectNear(t.TransformVector(local), glm::vec3(world * glm::vec4(local, 0.0f)), "TransformVector");
    glm::vec3 away(3.0f, 1.0f, 0.0f);
    ExpectNear(t.InverseTransformPoint(away), glm::vec3(glm::inverse(world) * glm::vec4(away, 1.0f)),
               "InverseTransformPoint");

    // Setting a world pose lands the object there, whatever the parents are.
    glm::quat target = AngleAxis(-50.0f, {0.0f, 0.0f, 1.0f});
    t.SetPosition(away);
    t.SetRotation(target);
    ExpectNear(t.position(), away, "SetPosition");
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), target)), 1.0f, 1e-5f) << "SetRotation";

    // Parents that change pose after being read: identities leave it, the others return to it,
    // through each kind of setter; the readings follow.
    glm::vec3 own = t.localPosition();
    for (std::size_t i = 0; i < chainOf.size(); ++i) {
      Transform& p = *chainOf[i];
      // Exact comparison works because the identity parents were given exactly these values.
      bool wasIdentity = p.localPosition() == glm::vec3(0.0f) && p.localScale() == glm::vec3(1.0f) &&
                         p.localRotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      if (wasIdentity) {
        // One part at a time: each setter alone must make the parent count again.
        switch (changes++ % 3) {
          case 0:
            p.SetLocalEulerAngles({0.0f, 0.0f, 40.0f});
            break;
          case 1:
            // A world setter on a parent whose local pose is the identity: the offset has to be
            // turned into the space of the parents above it.
            p.SetPosition(p.position() + glm::vec3(1.0f, 2.0f, 0.0f));
            break;
          default:
            p.SetLocalScale({0.5f, 0.5f, 1.0f});
        }
      } else {
        p.SetLocalPosition(glm::vec3(0.0f));
        // Taking over the world rotation of the parent above leaves no local rotation, up to
        // rounding. That parent has already been changed, as the loop runs from the root down.
        p.SetRotation(i == 0 ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : chainOf[i - 1]->rotation());
        p.SetLocalScale(glm::vec3(1.0f));
      }
    }
    glm::mat4 changed(1.0f);
    // Some setters worked in world space, so the expected matrix is rebuilt from the resulting
    // local poses; the world readings must agree with them.
    for (Transform* p : chainOf)
      changed = changed * Matrix({p->localPosition(), p->localRotation(), p->localScale()});
    ExpectNear(t.position(), glm::vec3(changed * glm::vec4(own, 1.0f)), "position after the parents changed");
    ExpectNear(t.InverseTransformPoint(away),
               glm::vec3(glm::inverse(changed * Matrix({own, t.localRotation(), t.localScale()})) *
                         glm::vec4(away, 1.0f)),
               "InverseTransformPoint after the parents changed");
  }
}

}
}
