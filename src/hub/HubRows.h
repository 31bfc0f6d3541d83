#pragma once
// Lists of the hub's read-only panels: one copy of a row template per entry, stacked downwards.

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

/// Copies the inactive `row` once per entry of `rows` beside it, each `rowHeight` canvas units
/// below the one before, activates the copies and sets their texts: column i goes to the Text on
/// the child named `columns[i]`. Returns the copies in order (none when `row` is null).
std::vector<ember::SceneObject*> FillRows(ember::SceneObject* row, float rowHeight,
                                          const std::vector<std::vector<std::string>>& rows,
                                          const std::vector<std::string>& columns);
