#pragma once
// The few widgets the simulated providers build in code for their own screens (they carry no
// content of their own): a child laid out by anchors, a label, a flat face.

#include <string>

#include <glm/vec2.hpp>

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ember::services {

/// A child of `parent` whose rectangle spans `anchorMin` … `anchorMax` of the parent, moved by
/// `position` and grown by `size` (canvas units of the 1080 x 1920 reference).
inline SceneObject& Part(SceneObject& parent, std::string name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 position, glm::vec2 size) {
  SceneObject& part = SceneObject::Create(std::move(name), &parent.transform());
  auto& rect = part.AddComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return part;
}

inline Text& Label(SceneObject& on, const std::string& text, int size, Color color,
                   TextAnchor alignment = TextAnchor::MiddleCenter, FontStyle style = FontStyle::Normal) {
  auto& label = on.AddComponent<Text>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.alignment = alignment;
  label.fontStyle = style;
  return label;
}

/// A flat face of `color`; `takesPresses` false lets presses through to what lies below.
inline Image& Face(SceneObject& on, Color color, bool takesPresses = true) {
  auto& image = on.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = takesPresses;
  return image;
}

}
