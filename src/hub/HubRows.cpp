#include "hub/HubRows.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace ember;

std::vector<SceneObject*> FillRows(SceneObject* row, float rowHeight,
                                   const std::vector<std::vector<std::string>>& rows,
                                   const std::vector<std::string>& columns) {
  std::vector<SceneObject*> made;
  if (!row) return made;
  auto* rowRect = row->GetComponent<RectTransform>();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SceneObject& copy = Instantiate(*row, row->transform().parent());
    copy.name = row->name + std::to_string(i);
    if (auto* rect = copy.GetComponent<RectTransform>(); rect && rowRect)
      rect->anchoredPosition = rowRect->anchoredPosition - glm::vec2(0.0f, rowHeight * static_cast<float>(i));
    for (std::size_t c = 0; c < columns.size() && c < rows[i].size(); ++c)
      if (Transform* cell = copy.transform().Find(columns[c]))
        if (auto* text = cell->object().GetComponent<Text>()) text->text = rows[i][c];
    copy.SetActive(true);
    made.push_back(&copy);
  }
  return made;
}
