#pragma once
// Shared by the physics tests: an engine stepping a world at 60 frames per second, objects
// built the way content builds them (fields set before the object is activated), and a
// component that records the contact calls its object receives.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace ember::test {

/// Records "enter Other" / "exit Other" (triggers) and "hit Other" / "part Other" (solid).
class ContactLog : public Component {
 public:
  std::vector<std::string> events;
  /// Runs after an enter or a hit is recorded.
  std::function<void(Collider2D&)> onEnter;

  void OnTriggerEnter2D(Collider2D& other) override { Record("enter", other, true); }
  void OnTriggerExit2D(Collider2D& other) override { Record("exit", other, false); }
  void OnCollisionEnter2D(Collider2D& other) override { Record("hit", other, true); }
  void OnCollisionExit2D(Collider2D& other) override { Record("part", other, false); }
  std::vector<std::string> Take() { return std::exchange(events, {}); }

 private:
  void Record(const char* what, Collider2D& other, bool enter) {
    events.push_back(std::string(what) + " " + other.name());
    if (enter && onEnter) onEnter(other);
  }
};

struct Shape {
  float radius = 0.5f;           // a circle, unless `box` is set
  std::optional<glm::vec2> box;  // full size
  bool trigger = false;
  std::optional<BodyType> body;  // a Rigidbody2D (gravity scale 0) before the collider
  int layer = 0;
  float scale = 1.0f;
};

/// An object built as content builds it: fields set, then activated.
inline SceneObject& MakeObject(std::string name, glm::vec2 position, Shape shape = {}) {
  SceneObject& o = SceneObject::Create(std::move(name));
  o.SetActive(false);
  o.layer = shape.layer;
  o.transform().SetPosition({position, 0.0f});
  o.transform().SetLocalScale(glm::vec3(shape.scale));
  if (shape.body) {
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.SetBodyType(*shape.body);
    rb.SetGravityScale(0.0f);
  }
  if (shape.box) {
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize(*shape.box);
    box.SetTrigger(shape.trigger);
  } else {
    auto& circle = o.AddComponent<CircleCollider2D>();
    circle.SetRadius(shape.radius);
    circle.SetTrigger(shape.trigger);
  }
  o.AddComponent<ContactLog>();
  o.SetActive(true);
  return o;
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { engine.AddSystem(&world); }
  ~PhysicsTest() override { Layers::Reset(); }

  SceneObject& Make(std::string name, glm::vec2 position, Shape shape = {}) {
    return MakeObject(std::move(name), position, shape);
  }

  static ContactLog& LogOf(SceneObject& o) { return *o.GetComponent<ContactLog>(); }
  static glm::vec2 Position(SceneObject& o) { return glm::vec2(o.transform().position()); }

  Engine engine{{.fixedDeltaTime = 1.0f / 60.0f}};
  PhysicsWorld world;
};

}
