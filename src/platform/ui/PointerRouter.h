#pragma once
// Pointer routing: presses of the mouse and of fingers, in screen pixels, go to the topmost
// widget under them.
//
// A press hit-tests the root overlay canvases that carry an enabled CanvasRaycaster, from the
// top of the drawing order down (see Canvas.h). The first object hit is the topmost that is
// active and has, over its rectangle, an enabled Graphic with raycastTarget or an enabled
// PointerReceiver. The press then belongs to the nearest enabled PointerReceiver on that object
// or above it; if that receiver refuses presses (a non-interactable button) or there is none
// (a plain panel), the press ends there: nothing below it gets it.
//
// The receiver keeps the pointer until it goes up: drags go to it wherever the pointer is, and
// on release it learns whether the pointer is over it again (by the same hit test, so a panel
// that opened on top in the meantime stops the click). Events are delivered at once, inside the
// call (the window's event pump calls these during the engine's input step).

#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/SceneObject.h"

namespace ember {

class Canvas;

struct PointerEvent {
  /// PointerRouter::kMouse, or a finger id from the backend (0 and up).
  int pointerId = 0;
  /// Pixels, origin top left, y down.
  glm::vec2 screen{0.0f};
  /// The same point in canvas units of the receiver's root canvas (y up).
  glm::vec2 canvas{0.0f};
  /// Where this pointer went down, in canvas units.
  glm::vec2 pressCanvas{0.0f};
};

/// A component that takes presses: the widgets (through Selectable) and the joystick.
class PointerReceiver : public Component {
 public:
  /// False refuses presses for now; the receiver still stops them from reaching what is below.
  virtual bool AcceptsPointer() const { return true; }
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  /// `over`: the pointer is over this receiver now (the same test as a press would make).
  virtual void OnPointerDrag(const PointerEvent& /*event*/, bool /*over*/) {}
  /// False when OnPointerDrag ignores `over`: drags then skip the hit test (a walk of every
  /// canvas) that would work it out, on every move of the pointer.
  virtual bool WantsDragOver() const { return true; }
  /// `over` as for drags: a button clicks only when it is true.
  virtual void OnPointerUp(const PointerEvent& /*event*/, bool /*over*/) {}
  /// This receiver was selected (PointerRouter::Select) and a press went elsewhere.
  virtual void OnDeselect() {}
};

class PointerRouter {
 public:
  static constexpr int kMouse = -1;

  /// What a press at a point reaches.
  struct Hit {
    /// The topmost object hit, or null when the point hits nothing.
    SceneObject* object = nullptr;
    /// The receiver the press belongs to (on `object` or above), or null.
    PointerReceiver* receiver = nullptr;
    /// The root canvas of the hit.
    Canvas* canvas = nullptr;
  };

  /// Pointer `id` went down / moved / went up at `screen` pixels. A move of a pointer that is
  /// not down does nothing; a second down of a pointer that is down releases it first.
  static void Down(int id, glm::vec2 screen);
  static void Move(int id, glm::vec2 screen);
  static void Up(int id, glm::vec2 screen);
  /// Lets go of every pointer without a click (window focus lost, scene unloaded).
  static void CancelAll();

  /// Makes `receiver` the selected one (a focused input field), or none: the next press that
  /// reaches anything else (or nothing) calls its OnDeselect.
  static void Select(PointerReceiver* receiver);
  static PointerReceiver* selected() { return selected_.get(); }

  /// The hit test alone, without pressing.
  static Hit HitTest(glm::vec2 screen);
  /// The receiver holding pointer `id`, or null.
  static PointerReceiver* Holder(int id);

 private:
  struct Press {
    int id;
    Ref<PointerReceiver> receiver;
    Ref<Canvas> canvas;
    glm::vec2 pressCanvas;
  };
  static Press* Find(int id);
  static PointerEvent MakeEvent(const Press& press, glm::vec2 screen);
  static inline std::vector<Press> presses_;
  static inline Ref<PointerReceiver> selected_;
};

}
