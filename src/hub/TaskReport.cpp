/*
 * Sends a task's id as a string on event 2 and turns a std::exception from the dispatch into a log
 * entry.
 */
#include "hub/TaskReport.h"

#include <exception>

#include "platform/core/Log.h"
#include "ui/EventDispatcher.h"

void ReportTaskDone(const std::string& id) {
  try {
    EventDispatcher::GameWorldEventDispatcher.DispatchEvent<std::string>(2, id);
  } catch (const std::exception& e) {
    ember::Log::Error("the completion of task " + id + " could not be reported: " + e.what());
  }
}
