#pragma once
// Lists of the hub's read-only panels: one copy of a row template per entry, stacked downwards.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

/// Copies the inactive `row` once per entry of `rows` beside it, each `rowHeight` canvas units
/// below the one before, activates the copies and sets their texts: column i goes to the Text on
/// the child named `columns[i]`. Returns the copies in order (none when `row` is null).
std::vector<ember::SceneObject*> FillRows(ember::SceneObject* row, float rowHeight,
                                          const std::vector<std::vector<std::string>>& rows,
                                          std::span<const std::string_view> columns);

/// What a panel's content check says of its row template: "" when `row` has a child named
/// each of `texts` with a Text and each of `images` with an Image, else the first one missing.
/// A cell left out would leave its column blank in every row.
std::string MissingCell(const ember::SceneObject& row, std::span<const std::string_view> texts,
                        std::span<const std::string_view> images = {});
