#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/content/Reflect.h"
#include "platform/render/Animation.h"
#include "platform/render/DrawList.h"

namespace ember {

EMBER_COMPONENT(SpriteRenderer);

glm::vec2 SpriteRenderer::localSize() const {
  return drawMode == SpriteDrawMode::Tiled ? size : sprite.size();
}

std::optional<FieldProblem> SpriteRenderer::CheckFields() const {
  if (drawMode != SpriteDrawMode::Tiled) return std::nullopt;
  for (int axis = 0; axis < 2; ++axis)
    if (size[axis] == 0.0f)
      return FieldProblem{"size/" + std::to_string(axis), "a tiled sprite covers its size: above 0, found 0"};
  return std::nullopt;
}

std::optional<FieldProblem> SpriteRenderer::CheckPlaced() const {
  if (sprite || GetComponent<Animator>()) return std::nullopt;
  const SceneObject* root = &object();
  while (root->parent()) root = root->parent();
  std::vector<PixelCharacter*> characters;
  root->GetComponentsInChildren(characters, true);
  for (const PixelCharacter* character : characters)
    for (const PixelCharacter::Clip& clip : character->clips)
      if (clip.renderer.get() == this || (!clip.renderer && &character->object() == &object()))
        return std::nullopt;
  return FieldProblem{"sprite",
                      "a sprite renderer without a sprite draws nothing: give it one, or an Animator or a "
                      "PixelCharacter that plays clips on it"};
}

namespace {
// Degrees in (-180, 180]; within a thousandth of a degree of a quarter turn, exactly it, so that
// turns composed in floats still draw the sprite texel for texel.
float TidyDegrees(float degrees) {
  float d = std::remainder(degrees, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  float quarters = std::round(d / 90.0f);
  if (std::abs(d - quarters * 90.0f) < 1e-3f) d = quarters * 90.0f;
  return d == -180.0f ? 180.0f : d + 0.0f;  // + 0 turns -0 into 0
}
}

Color WorldQuad::Shade(Color texel) const {
  Color tinted{texel.r * color.r, texel.g * color.g, texel.b * color.b, texel.a * color.a};
  float k = std::clamp(overlay.a, 0.0f, 1.0f);
  return {tinted.r + (overlay.r - tinted.r) * k, tinted.g + (overlay.g - tinted.g) * k,
          tinted.b + (overlay.b - tinted.b) * k, tinted.a};
}

WorldQuad QuadOf(const SpriteRenderer& renderer) {
  const Transform& t = renderer.transform();
  WorldQuad quad;
  quad.sprite = renderer.sprite;
  quad.color = renderer.color;
  quad.overlay = renderer.overlay;
  glm::vec2 local = renderer.localSize();

  // The sprite's own x and y axes as the screen sees them: every rotation (also about X and Y)
  // and scale of the chain, projected onto the screen's plane. The renderer's flips mirror
  // about the object's origin, as a negative scale does.
  glm::vec3 ax3 = t.TransformVector({renderer.flipX ? -1.0f : 1.0f, 0.0f, 0.0f});
  glm::vec3 ay3 = t.TransformVector({0.0f, renderer.flipY ? -1.0f : 1.0f, 0.0f});
  glm::vec2 ax(ax3.x, ax3.y), ay(ay3.x, ay3.y);

  // The rectangle lies around the object's origin as the pivot says.
  glm::vec2 offset = (glm::vec2(0.5f) - renderer.sprite.pivot()) * local;
  glm::vec3 origin = t.position();
  quad.center = glm::vec2(origin.x, origin.y) + ax * offset.x + ay * offset.y;

  // Split the axes into a turn, two lengths and a mirror. A mirror (negative determinant: a
  // negative scale, or a half turn about X or Y) is a flip of one axis, whichever leaves the
  // smaller turn: a half turn about Y draws unturned with flipX, one about X with flipY.
  float det = ax.x * ay.y - ax.y * ay.x;
  float lengthX = glm::length(ax);
  float angle = 0.0f;
  glm::vec2 scale(0.0f);
  if (lengthX > 1e-6f) {
    angle = std::atan2(ax.y, ax.x);
    scale = {lengthX, std::abs(det) / lengthX};
  } else {  // seen edge on along x
    float lengthY = glm::length(ay);
    if (lengthY > 1e-6f) angle = std::atan2(ay.y, ay.x) - glm::radians(90.0f);
    scale = {0.0f, lengthY};
  }
  float degrees = TidyDegrees(glm::degrees(angle));
  if (det < 0.0f) {
    float flippedX = TidyDegrees(degrees + 180.0f);
    if (std::abs(flippedX) <= std::abs(degrees)) {
      quad.flipX = true;
      degrees = flippedX;
    } else {
      quad.flipY = true;
    }
  }
  quad.angleDegrees = degrees;
  quad.size = glm::abs(local * scale);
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
