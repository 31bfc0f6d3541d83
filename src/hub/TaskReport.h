#pragma once
// Tells the task list that the player did what a task asks (event 2 of the game's dispatcher).

#include <string>

/// Raises the completion of the task named `id`. A dispatch error (a listener of another shape
/// on the event) is logged, not passed on: a screen opening must not fail for it.
void ReportTaskDone(const std::string& id);
