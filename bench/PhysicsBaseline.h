#pragma once
// The floor the arena is measured against: the same number of Box2D bodies as the arena has
// enemies, steered toward a point and stepped with the engine's settings, without the game.

#include <memory>

class b2World;

namespace bench {

class PhysicsBaseline {
 public:
  /// `bodies` dynamic circles placed on a ring around the origin, just outside the view.
  explicit PhysicsBaseline(int bodies, unsigned seed = 1);
  ~PhysicsBaseline();
  /// Steers every body toward the origin and steps the world by `dt` seconds.
  void Step(float dt);
  /// The Box2D world, for counting what its steps do (bench/physics_census).
  b2World& world();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}
