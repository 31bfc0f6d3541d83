/*
 * Finds what lies under a point and carries each pointer's press from down to up. Down stores a
 * Press with the receiver, root canvas and starting point; Move and Up look it up by id and
 * deliver to that receiver, using a fresh hit test only to work out `over`. Receivers run inside
 * these calls and may call back into the router, so shared state is copied or cleared before they
 * are told. References are checked again at each step, since a receiver may be gone or disabled by
 * then.
 */
#include "platform/ui/PointerRouter.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiLayers.h"

namespace ember {
namespace {

bool TakesHits(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
    if (dynamic_cast<const PointerReceiver*>(c.get())) return true;
  }
  return false;
}

PointerReceiver* ReceiverAtOrAbove(SceneObject& object) {
  // Disabled receivers are passed over in favour of one higher up, but a receiver that refuses
  // presses is still returned; Down tests for that.
  for (SceneObject* o = &object; o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && r->isActiveAndEnabled()) return r;
  return nullptr;
}

bool Raycastable(const Canvas& root) {
  if (root.renderMode != Canvas::RenderMode::Overlay) return false;
  const CanvasRaycaster* raycaster = root.GetComponent<CanvasRaycaster>();
  return raycaster && raycaster->enabled();
}

}

PointerRouter::Hit PointerRouter::HitTest(glm::vec2 screen) {
  std::span<const UiLayer> layers = CollectUiLayers();
  // Layers and nodes are listed in drawing order, so both loops run backwards to meet the topmost
  // first.
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    if (!Raycastable(*layer->root)) continue;
    glm::vec2 p = layer->root->ScreenToCanvas(screen);
    for (auto node = layer->nodes.rbegin(); node != layer->nodes.rend(); ++node) {
      if (!TakesHits(*node->object) || !node->placement.canvasRect().Contains(p)) continue;
      // Returned even when the receiver is null, which is how a plain panel blocks what lies below
      // it.
      return {node->object, ReceiverAtOrAbove(*node->object), layer->root};
    }
  }
  return {};
}

PointerRouter::Press* PointerRouter::Find(int id) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; });
  return it == presses_.end() ? nullptr : &*it;
}

PointerReceiver* PointerRouter::Holder(int id) {
  Press* press = Find(id);
  return press ? press->receiver.get() : nullptr;
}

PointerEvent PointerRouter::MakeEvent(const Press& press, glm::vec2 screen) {
  PointerEvent e;
  e.pointerId = press.id;
  e.screen = screen;
  Canvas* canvas = press.canvas.get();
  // If the canvas is gone, the event carries the raw screen point in place of canvas units.
  e.canvas = canvas ? canvas->ScreenToCanvas(screen) : screen;
  e.pressCanvas = press.pressCanvas;
  return e;
}

void PointerRouter::Select(PointerReceiver* receiver) {
  selected_ = receiver;
}

void PointerRouter::Down(int id, glm::vec2 screen) {
  if (Find(id)) {
    // A copy, because the erase below destroys the stored press that the release event is built
    // from.
    Press stale = *Find(id);
    std::erase_if(presses_, [id](const Press& p) { return p.id == id; });
    if (PointerReceiver* r = stale.receiver.get(); r && r->isActiveAndEnabled())
      r->OnPointerUp(MakeEvent(stale, screen), false);
  }
  Hit hit = HitTest(screen);
  if (PointerReceiver* selected = selected_.get(); selected && selected != hit.receiver) {
    // Cleared before the call, so the receiver no longer finds itself selected and a selection
    // made inside OnDeselect survives.
    selected_ = nullptr;
    selected->OnDeselect();
  }
  // Comes after the deselection, so a press on empty space or on a refusing widget still ends the
  // previous selection.
  if (!hit.receiver || !hit.receiver->AcceptsPointer()) return;
  Press press{id, Ref<PointerReceiver>(hit.receiver), Ref<Canvas>(hit.canvas),
              hit.canvas->ScreenToCanvas(screen)};
  presses_.push_back(press);
  hit.receiver->OnPointerDown(MakeEvent(press, screen));
}

void PointerRouter::Move(int id, glm::vec2 screen) {
  Press* found = Find(id);
  if (!found) return;
  // Copied because a receiver's callback may change presses_ and leave `found` dangling.
  Press press = *found;
  PointerReceiver* r = press.receiver.get();
  if (!r || !r->isActiveAndEnabled()) return;
  bool over = r->WantsDragOver() && HitTest(screen).receiver == r;
  r->OnPointerDrag(MakeEvent(press, screen), over);
}

void PointerRouter::Up(int id, glm::vec2 screen) {
  Press* found = Find(id);
  if (!found) return;
  Press press = *found;
  std::erase_if(presses_, [id](const Press& p) { return p.id == id; });
  PointerReceiver* r = press.receiver.get();
  if (!r || !r->isActiveAndEnabled()) return;
  bool over = HitTest(screen).receiver == r;
  r->OnPointerUp(MakeEvent(press, screen), over);
}

void PointerRouter::CancelAll() {
  std::vector<Press> presses;
  // Emptying the list first means that Holder reports no pointer held while the receivers are
  // being told.
  presses.swap(presses_);
  for (const Press& press : presses) {
    PointerReceiver* r = press.receiver.get();
    Canvas* canvas = press.canvas.get();
    if (!r || !r->isActiveAndEnabled() || !canvas) continue;
    // No release position exists here, so the press point is converted back to pixels and used
    // instead.
    r->OnPointerUp(MakeEvent(press, canvas->CanvasToScreen(press.pressCanvas)), false);
  }
}

}
