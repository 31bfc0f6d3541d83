/*
 * Flattens the object hierarchy into one list of draw items sorted for drawing. Collect appends
 * what is visible, depth first, and BuildDrawList then numbers the items and sorts them. Sprites
 * are copied into quads, while lines and particles are referred to by pointer, so those components
 * must outlive the use of the list.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ember {
namespace {

void Collect(const SceneObject& object, std::vector<DrawItem>& out) {
  // Skips the whole subtree, not just this object.
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    const Component* c = component.get();
    if (auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
      if (!sprite->sprite) continue;
      DrawItem item;
      item.kind = DrawItem::Kind::Sprite;
      item.sortingOrder = sprite->sortingOrder;
      item.quad = QuadOf(*sprite);
      out.push_back(std::move(item));
    } else if (auto* line = dynamic_cast<const LineRenderer*>(c)) {
      if (line->positionCount() < 2) continue;
      DrawItem item;
      item.kind = DrawItem::Kind::Line;
      item.sortingOrder = line->sortingOrder;
      item.line = line;
      out.push_back(std::move(item));
    } else if (auto* particles = dynamic_cast<const ParticleEffect*>(c)) {
      if (particles->particleCount() == 0) continue;
      DrawItem item;
      item.kind = DrawItem::Kind::Particles;
      item.sortingOrder = particles->sortingOrder;
      item.particles = particles;
      out.push_back(std::move(item));
    }
  }
  // Parents come before their children, so at equal sortingOrder a child is drawn over its parent.
  for (const auto& child : object.children()) Collect(*child, out);
}

}

void BuildDrawList(std::vector<DrawItem>& out) {
  out.clear();
  if (!Engine::Exists()) return;
  Engine& engine = Engine::Current();
  for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots()) Collect(*root, out);
  // Must run after collecting and before sorting, because std::sort may reorder equal items.
  // Sorting orders 1, 0, 1 get sequences 0, 1, 2 and end up as 1, 0, 2.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].sequence = static_cast<std::uint32_t>(i);
  std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
  });
}

// Allocates a new list on each call; per-frame callers should pass their own vector.
std::vector<DrawItem> BuildDrawList() {
  std::vector<DrawItem> out;
  BuildDrawList(out);
  return out;
}

}
