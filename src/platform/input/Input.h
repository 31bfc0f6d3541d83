#pragma once
// Input as the game sees it: keys, the pointer, and the on-screen virtual joystick. Backends
// (headless drivers in tests, the window's event pump) feed it at the start of each frame.

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>

#include "platform/core/SceneObject.h"

namespace ember {

enum class Key : std::uint8_t { Escape, Left, Right, Up, Down, W, A, S, D, Enter, Space, Backspace, Count };

/// Key state of the current frame. Main thread only.
class Keyboard {
 public:
  /// True in the one frame in which `key` went down.
  static bool GetKeyDown(Key key) { return pressedThisFrame_[Index(key)]; }
  static bool GetKey(Key key) { return held_[Index(key)]; }

  // Backends and test drivers.
  static void Press(Key key);
  static void Release(Key key);
  /// Ends the frame's key-down events (called by the input system before it polls).
  static void BeginFrame() { pressedThisFrame_.fill(false); }
  static void Reset();

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static inline std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
  static inline std::array<bool, static_cast<std::size_t>(Key::Count)> pressedThisFrame_{};
};

/// The on-screen joystick: horizontal and vertical axes in -1 ... 1. The window's pointer and
/// the movement keys drive it; tests and `--joystick` hold it at a fixed deflection.
class VariableJoystick : public Component {
 public:
  /// Radius of the knob's travel in canvas units.
  float handleRange = 1.0f;
  /// Deflections shorter than this (0 ... 1) read as zero.
  float deadZone = 0.0f;

  float Horizontal() const { return Axes().x; }
  float Vertical() const { return Axes().y; }
  glm::vec2 Direction() const { return Axes(); }

  /// Holds the joystick at `axes` (each clamped to -1 ... 1) until released.
  void Hold(glm::vec2 axes);
  void ReleaseHold() { held_ = false; }
  /// Deflection from the pointer (set by the pointer handling) and from the keys.
  void SetPointerInput(glm::vec2 axes) { pointer_ = axes; }
  void SetKeyInput(glm::vec2 axes) { keys_ = axes; }

  /// Every joystick that is active, so the keyboard can feed them all.
  static void HoldAll(glm::vec2 axes);

  template <class V>
  void Reflect(V& v) {
    v("handleRange", handleRange);
    v("deadZone", deadZone);
  }

 private:
  glm::vec2 Axes() const;
  bool held_ = false;
  glm::vec2 hold_{0.0f};
  glm::vec2 pointer_{0.0f};
  glm::vec2 keys_{0.0f};
};

}
