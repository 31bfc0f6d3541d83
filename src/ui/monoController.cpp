/*
 * Keeps one runner component for routines: the constructor makes it early, and 开启携程 goes through
 * Runner() at every start, so a runner destroyed meanwhile is replaced first.
 */
#include "ui/monoController.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(mono);

monoController::monoController() {
  Runner();
}

::mono& monoController::Runner() {
  if (::mono* runner = mono.get()) return *runner;
  ember::SceneObject& holder = ember::SceneObject::Create("mono");
  ember::KeepAcrossScenes(holder);
  ::mono& made = holder.AddComponent<::mono>();
  mono = &made;
  return made;
}

ember::RoutineHandle monoController::开启携程(ember::Routine 携程) {
  return ember::StartRoutine(Runner(), std::move(携程));
}
