#pragma once
// The arena scene set up for tests of enemies, waves and weapons: the hero stands still with
// its weapons off, no wave spawner runs, the damage numbers exist, and the inactive test enemy
// "Dummy" (standing still, health 100, damage 3) can be taken from the pools.

#include <stdexcept>
#include <string_view>

#include "arena/EnemyController.h"
#include "arena/EnemySpawner.h"
#include "arena/PlayerController.h"
#include "arena/PlayerHealthController.h"
#include "platform/physics/Physics.h"
#include "pool/PoolResourceManager.h"
#include "support/Arena.h"
#include "weapons/DamageNumberController.h"
#include "weapons/Weapon.h"

namespace ember::test {

inline constexpr std::string_view kDummyJson = R"({"objects": [
  {"name": "Dummy", "tag": "Enemy", "layer": "Enemy", "active": false,
   "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "fixedRotation": true},
                  {"type": "CircleCollider2D", "radius": 0.3},
                  {"type": "EnemyController", "chase": false, "moveSpeed": 0, "damage": 3, "health": 100, "expToGive": 2,
                   "coinDropRate": 0, "s": "#Dummy/Sprite:SpriteRenderer"}],
   "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Art/Enemies/slime:walk0"}]}]}]})";

class EnemyArena : public Arena {
 public:
  explicit EnemyArena(const std::function<void(myPlayerModel&)>& edit = {}) : Arena(edit) {
    hero = PlayerController::instance.get();
    health = PlayerHealthController::instance.get();
    for (auto& weapon : hero->assignedWeapons) weapon->object().SetActive(false);
    if (EnemySpawner* waves = engine().FindObjectOfType<EnemySpawner>()) waves->object().SetActive(false);
    PoolResourceManager::Instance().ReturnAllObjectsToPool();  // what the first frame fired or spawned
    if (!DamageNumberController::instance) throw std::runtime_error("the arena scene has no damage numbers");
    BuildScene(std::string(kDummyJson));
    dummy = &Object("Dummy");
  }

  /// An enemy of `templateObject` taken from its pool as the spawner takes one, placed at `at`.
  EnemyController& Take(const SceneObject& templateObject, glm::vec3 at) {
    SceneObject* enemy = PoolResourceManager::Instance().GetObjectFromPool(templateObject, true, 1, true);
    enemy->transform().SetPosition(at);
    return *enemy->GetComponent<EnemyController>();
  }
  EnemyController& TakeDummy(glm::vec3 at) { return Take(*dummy, at); }

  glm::vec2 Velocity(const EnemyController& e) { return e.GetComponent<Rigidbody2D>()->velocity(); }

  PlayerController* hero = nullptr;
  PlayerHealthController* health = nullptr;
  SceneObject* dummy = nullptr;
};

}
