/*
 * Builds a list by cloning a row template, and checks beforehand that the template has the
 * children the clones are written through. Both halves look a cell up by child name with
 * Transform::Find, so a name that MissingCell accepts is one that FillRows can fill. FillRows
 * itself skips a cell it cannot resolve without reporting it.
 */
#include "hub/HubRows.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace ember;

// Nothing here removes earlier copies, so a second call with the same template adds a second set
// on top of the first.
std::vector<SceneObject*> FillRows(SceneObject* row, float rowHeight,
                                   const std::vector<std::vector<std::string>>& rows,
                                   std::span<const std::string_view> columns) {
  std::vector<SceneObject*> made;
  if (!row) return made;
  auto* rowRect = row->GetComponent<RectTransform>();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SceneObject& copy = Instantiate(*row, row->transform().parent());
    copy.name = row->name + std::to_string(i);
    // The offset is taken from the template, not from the previous copy: with rowHeight 40 and a
    // template at y = -10, rows 0, 1 and 2 land at -10, -50 and -90.
    if (auto* rect = copy.GetComponent<RectTransform>(); rect && rowRect)
      rect->anchoredPosition = rowRect->anchoredPosition - glm::vec2(0.0f, rowHeight * static_cast<float>(i));
    // The shorter list sets the bound: an entry with too few values leaves its last cells as the
    // template has them, and surplus values are dropped.
    for (std::size_t c = 0; c < columns.size() && c < rows[i].size(); ++c)
      if (Transform* cell = copy.transform().Find(columns[c]))
        if (auto* text = cell->object().GetComponent<Text>()) text->text = rows[i][c];
    copy.SetActive(true);
    made.push_back(&copy);
  }
  return made;
}

namespace {
template <class T>
std::string MissingOf(const SceneObject& row, std::span<const std::string_view> names, const char* kind) {
  for (std::string_view name : names) {
    const Transform* cell = row.transform().Find(name);
    if (!cell || !cell->object().GetComponent<T>())
      return "the row template has a child \"" + std::string(name) + "\" with " + kind +
             ", which each row fills";
  }
  return {};
}
}

std::string MissingCell(const SceneObject& row, std::span<const std::string_view> texts,
                        std::span<const std::string_view> images) {
  std::string missing = MissingOf<Text>(row, texts, "a Text");
  return missing.empty() ? MissingOf<Image>(row, images, "an Image") : missing;
}
