/*
 * Moves a pickup towards the hero once a periodic range test has passed; from then on Step skips
 * the test and homes in on every call.
 */
#include "progression/PickupFlight.h"

#include <glm/geometric.hpp>

#include "arena/PlayerController.h"

using namespace ember;

void PickupFlight::Step(Transform& self, const PlayerController* player, float& moveSpeed,
                        float timeBetweenChecks, float dt) {
  if (!player) return;
  glm::vec3 target = player->transform().position();
  glm::vec3 here = self.position();
  if (movingToPlayer) {
    self.SetPosition(MoveTowards(here, target, moveSpeed * dt));
    return;
  }
  checkCounter -= dt;
  if (checkCounter > 0.0f) return;
  checkCounter = timeBetweenChecks;
  if (glm::distance(here, target) < player->pickupRange) Launch(player, moveSpeed);
}

void PickupFlight::Launch(const PlayerController* player, float& moveSpeed) {
  // Without this guard a second launch would add the hero's speed again: 3 + 5 = 8 would become
  // 13.
  if (movingToPlayer || !player) return;
  movingToPlayer = true;
  moveSpeed += player->moveSpeed;
}
