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
    glm::vec3 toTarget = target - here;
    float distance = glm::length(toTarget);
    float step = moveSpeed * dt;
    self.SetPosition(distance <= step || distance == 0.0f ? target : here + toTarget / distance * step);
    return;
  }
  checkCounter -= dt;
  if (checkCounter > 0.0f) return;
  checkCounter = timeBetweenChecks;
  if (glm::distance(here, target) < player->pickupRange) {
    movingToPlayer = true;
    moveSpeed += player->moveSpeed;
  }
}
