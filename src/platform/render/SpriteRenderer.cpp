#include <cmath>
#include <glm/trigonometric.hpp>

#include "platform/content/Reflect.h"
#include "platform/render/Render.h"

namespace ember {

EMBER_COMPONENT(SpriteRenderer);

glm::vec2 SpriteRenderer::localSize() const {
  return drawMode == SpriteDrawMode::Tiled ? size : sprite.size();
}

WorldQuad QuadOf(const SpriteRenderer& renderer) {
  const Transform& t = renderer.transform();
  glm::vec3 scale3 = t.lossyScale();
  glm::vec2 scale(scale3.x, scale3.y);
  glm::vec3 right = t.right();
  float angle = std::atan2(right.y, right.x);

  WorldQuad quad;
  quad.sprite = renderer.sprite;
  quad.color = renderer.color;
  glm::vec2 local = renderer.localSize();
  // The rectangle lies around the object's origin as the pivot says; flips mirror it about the
  // origin, as a negative scale does.
  glm::vec2 offset = (glm::vec2(0.5f) - renderer.sprite.pivot()) * local;
  if (renderer.flipX) offset.x = -offset.x;
  if (renderer.flipY) offset.y = -offset.y;
  offset *= scale;
  float c = std::cos(angle), s = std::sin(angle);
  glm::vec3 origin = t.position();
  quad.center =
      glm::vec2(origin.x, origin.y) + glm::vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
  quad.size = glm::abs(local * scale);
  quad.angleDegrees = glm::degrees(angle);
  quad.flipX = renderer.flipX != (scale.x < 0.0f);
  quad.flipY = renderer.flipY != (scale.y < 0.0f);
  glm::vec2 tile = renderer.sprite.size();
  if (renderer.drawMode == SpriteDrawMode::Tiled && tile.x > 0.0f && tile.y > 0.0f)
    quad.repeat = local / tile;
  return quad;
}

std::array<glm::vec2, 4> WorldQuad::Corners() const {
  float a = glm::radians(angleDegrees);
  glm::vec2 ax(std::cos(a), std::sin(a)), ay(-std::sin(a), std::cos(a));
  glm::vec2 hx = ax * (size.x * 0.5f), hy = ay * (size.y * 0.5f);
  return {center - hx - hy, center + hx - hy, center + hx + hy, center - hx + hy};
}

}
