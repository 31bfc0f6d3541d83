/*
 * Sends an object tagged "Player" that enters the trigger to the position of this object's parent.
 * Without a parent it logs an error and leaves the hero in place.
 */
#include "arena/limitMove.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

using namespace ember;

EMBER_COMPONENT(limitMove);

void limitMove::OnTriggerEnter2D(Collider2D& other) {
  SceneObject& entering = other.object();
  if (!entering.CompareTag("Player")) return;
  Log::Debug(entering.name);  // a trace line: shown with --verbose
  ember::Transform* safeSpot = transform().parent();
  if (!safeSpot) {
    Log::Error("limitMove on " + object().Path() + " has no parent to put the hero back at");
    return;
  }
  entering.transform().SetPosition(safeSpot->position());
}
