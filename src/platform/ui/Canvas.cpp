#include "platform/ui/Canvas.h"

#include <algorithm>
#include <utility>

#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiLayers.h"

namespace ember {

EMBER_COMPONENT(Canvas);
EMBER_COMPONENT(CanvasRaycaster);

namespace {

// Enabled canvases of live scenes, so drawing and routing need not search the whole scene.
std::vector<Ref<Canvas>>& LiveCanvases() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

const Canvas* CanvasAbove(const SceneObject& object) {
  for (const SceneObject* o = object.parent(); o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

// Sort key of a root canvas among canvases of equal sortingOrder: its scene (active first),
// then its place in the hierarchy.
void HierarchyKey(const SceneObject& object, std::vector<int>& key) {
  key.clear();
  const SceneObject* root = &object;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (o->parent()) key.push_back(o->transform().GetSiblingIndex());
    root = o;
  }
  int rootIndex = 0;
  int sceneRank = 2;
  if (Scene* scene = root->scene()) {
    sceneRank = scene->kind() == Scene::Kind::Active ? 0 : 1;
    const auto& roots = scene->roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == root) rootIndex = static_cast<int>(i);
  }
  key.push_back(rootIndex);
  key.push_back(sceneRank);
  std::reverse(key.begin(), key.end());
}

// The layers of the last collection. Pointing and drawing collect them several times a frame,
// so their lists are kept and refilled: a layer past `used` keeps its node list's memory.
struct LayerStore {
  std::vector<UiLayer> layers;
  std::size_t used = 0;

  int Add(Canvas* canvas, Canvas* root, int order) {
    if (used == layers.size()) layers.emplace_back();
    UiLayer& layer = layers[used];
    layer.canvas = canvas;
    layer.root = root;
    layer.order = order;
    layer.nodes.clear();
    return static_cast<int>(used++);
  }
};

LayerStore& Layers() {
  static LayerStore store;
  return store;
}

void Walk(SceneObject& object, const UiPlacement& parent, int layer, LayerStore& store) {
  if (!object.activeInHierarchy()) return;
  Canvas* canvas = object.GetComponent<Canvas>();
  if (canvas && !canvas->enabled()) return;  // a switched-off canvas hides its tree
  UiPlacement p = PlaceChild(parent, object);
  if (canvas && canvas->overrideSorting)
    layer = store.Add(canvas, store.layers[layer].root, canvas->sortingOrder);
  store.layers[layer].nodes.push_back({&object, p});
  for (const auto& child : object.children()) Walk(*child, p, layer, store);
}
}

void Canvas::OnEnable() {
  LiveCanvases().emplace_back(this);
}

void Canvas::OnDisable() {
  std::erase_if(LiveCanvases(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

bool Canvas::isRootCanvas() const {
  return CanvasAbove(object()) == nullptr;
}

Canvas& Canvas::rootCanvas() {
  return const_cast<Canvas&>(std::as_const(*this).rootCanvas());
}

const Canvas& Canvas::rootCanvas() const {
  const Canvas* root = this;
  while (const Canvas* above = CanvasAbove(root->object())) root = above;
  return *root;
}

float Canvas::scaleFactor() const {
  const Canvas& root = rootCanvas();
  if (root.renderMode == RenderMode::World) return 1.0f;
  if (const CanvasScaler* scaler = root.GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ScaleFactorFor({static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
  return 1.0f;
}

glm::vec2 Canvas::size() const {
  if (!isRootCanvas() || renderMode == RenderMode::World) return placement().local.size();
  return glm::vec2(Screen::width, Screen::height) / scaleFactor();
}

UiPlacement Canvas::placement() const {
  if (!isRootCanvas()) return PlacementOf(object());
  UiPlacement p;
  if (renderMode == RenderMode::Overlay) {
    p.local = {glm::vec2(0.0f), size()};
    return p;
  }
  glm::vec2 size(0.0f), pivot(0.5f);
  if (const RectTransform* rt = GetComponent<RectTransform>()) {
    size = rt->sizeDelta;
    pivot = rt->pivot;
  }
  p.local = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
  return p;
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 pixels) const {
  float s = scaleFactor();
  return {pixels.x / s, (static_cast<float>(Screen::height) - pixels.y) / s};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 point) const {
  float s = scaleFactor();
  return {point.x * s, static_cast<float>(Screen::height) - point.y * s};
}

PixelRect Canvas::CanvasToScreen(const UiRect& rect) const {
  glm::vec2 topLeft = CanvasToScreen(glm::vec2(rect.min.x, rect.max.y));
  float s = scaleFactor();
  return {topLeft.x, topLeft.y, rect.size().x * s, rect.size().y * s};
}

glm::vec3 Canvas::CanvasToWorld(glm::vec2 point) const {
  return rootCanvas().transform().TransformPoint(glm::vec3(point, 0.0f));
}

Canvas* CanvasOf(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

std::span<const UiLayer> CollectUiLayers() {
  // Root canvases with their sort keys; both lists keep their memory from call to call.
  static std::vector<std::pair<std::vector<int>, Canvas*>> roots;
  std::size_t rootCount = 0;
  std::erase_if(LiveCanvases(), [](const Ref<Canvas>& c) { return !c; });
  for (const Ref<Canvas>& ref : LiveCanvases()) {
    Canvas* c = ref.get();
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    if (rootCount == roots.size()) roots.emplace_back();
    HierarchyKey(c->object(), roots[rootCount].first);
    roots[rootCount++].second = c;
  }
  // Hierarchy order first; the stable sort by order below keeps it among equal orders.
  auto rootsEnd = roots.begin() + static_cast<long>(rootCount);
  std::sort(roots.begin(), rootsEnd, [](const auto& a, const auto& b) { return a.first < b.first; });

  LayerStore& store = Layers();
  store.used = 0;
  for (auto root = roots.begin(); root != rootsEnd; ++root) {
    Canvas* canvas = root->second;
    int layer = store.Add(canvas, canvas, canvas->sortingOrder);
    UiPlacement p = canvas->placement();
    store.layers[layer].nodes.push_back({&canvas->object(), p});
    for (const auto& child : canvas->object().children()) Walk(*child, p, layer, store);
  }
  // Stable by order, in place: an insertion sort of the few layers (std::stable_sort would
  // allocate a buffer at every call); a swap moves a layer's node list without copying it.
  std::vector<UiLayer>& layers = store.layers;
  for (std::size_t i = 1; i < store.used; ++i)
    for (std::size_t j = i; j > 0 && layers[j - 1].order > layers[j].order; --j)
      std::swap(layers[j - 1], layers[j]);
  return {layers.data(), store.used};
}

void CollectUiDrawList(std::vector<UiDrawItem>& items) {
  items.clear();
  for (const UiLayer& layer : CollectUiLayers())
    for (const UiNode& node : layer.nodes)
      for (const auto& c : node.object->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
          items.push_back({g, layer.root, node.placement.canvasRect()});
}

std::vector<UiDrawItem> CollectUiDrawList() {
  std::vector<UiDrawItem> items;
  CollectUiDrawList(items);
  return items;
}

}
