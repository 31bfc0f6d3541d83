/*
 * Sends its re-check over the event bus at start, holding no TaskManager reference.
 */
#include "meta/TaskTrigger.h"

#include "meta/TaskManager.h"
#include "platform/content/Reflect.h"
#include "ui/EventDispatcher.h"

EMBER_COMPONENT(TaskTrigger);

void TaskTrigger::Start() {
  EventDispatcher::GameWorldEventDispatcher.DispatchEvent(TaskManager::kRecheckEvent);
}
