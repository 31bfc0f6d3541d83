#pragma once
// Gamepad: the first connected game controller, read as the keyboard is (main thread only).
// Backends feed it (the window's event pump opens controllers as they connect); the game reads
// the left stick and the buttons. Button-downs count in one frame, with Keyboard's rule.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>

#include "platform/core/Time.h"

namespace ember {

/// Buttons by place on the pad, not by the letters printed on them.
enum class GamepadButton : std::uint8_t {
  South,
  East,
  West,
  North,
  Start,
  Back,
  Up,
  Down,
  Left,
  Right,
  Count
};

class Gamepad {
 public:
  /// Stick deflections shorter than this read as zero (worn sticks rest off centre).
  static constexpr float kDeadZone = 0.2f;

  static bool connected() { return connected_; }
  /// The left stick, each axis -1 ... 1, right and up positive, zero inside the dead zone and
  /// while no pad is connected.
  static glm::vec2 LeftStick();
  static bool GetButton(GamepadButton b) { return held_[Index(b)]; }
  /// True in the one frame in which `b` went down.
  static bool GetButtonDown(GamepadButton b) { return downFrame_[Index(b)] == Time::frameCount; }

  /// GetButtonDown for readers in the input step (see Keyboard::GetKeyDownComing).
  static bool GetButtonDownComing(GamepadButton b) { return downFrame_[Index(b)] == Time::frameCount + 1; }

  // Backends and test drivers.
  /// A pad was connected or the last one went; going lets go of everything.
  static void SetConnected(bool connected);
  /// Raw axes, -1 ... 1 (clamped), y up.
  static void SetLeftStick(glm::vec2 axes);
  static void Press(GamepadButton b);
  static void Release(GamepadButton b);
  /// No pad, nothing held, nothing pending.
  static void Reset();

 private:
  static constexpr std::size_t kCount = static_cast<std::size_t>(GamepadButton::Count);
  static std::size_t Index(GamepadButton b) { return static_cast<std::size_t>(b); }
  static inline bool connected_ = false;
  static inline glm::vec2 stick_{0.0f};
  static inline std::array<bool, kCount> held_{};
  static inline std::array<std::int64_t, kCount> downFrame_ = [] {
    std::array<std::int64_t, kCount> a{};
    a.fill(-1);
    return a;
  }();
};

}
