#pragma once
// Keyboard: the keys the game reads (Escape, the movement keys, Enter ...). Main thread only.
//
// A key-down counts in one frame: the frame whose updates come next after the press. A press
// that the backend reads during a frame's input step counts in that frame; one made between
// frames (a test, before Tick) counts in the next frame; one made during updates counts in the
// frame after.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>

#include "platform/core/Time.h"

namespace ember {

enum class Key : std::uint8_t {
  Escape,
  Left,
  Right,
  Up,
  Down,
  W,
  A,
  S,
  D,
  Enter,
  Space,
  Backspace,
  Tab,
  Count
};

class Keyboard {
 public:
  /// True in the one frame in which `key` went down.
  static bool GetKeyDown(Key key) { return downFrame_[Index(key)] == Time::frameCount; }
  /// GetKeyDown for readers in the input step, which runs before the frame count moves on:
  /// true when `key` went down for the frame being started.
  static bool GetKeyDownComing(Key key) { return downFrame_[Index(key)] == Time::frameCount + 1; }
  /// True in the one frame in which `key` went up.
  static bool GetKeyUp(Key key) { return upFrame_[Index(key)] == Time::frameCount; }
  /// Held now.
  static bool GetKey(Key key) { return held_[Index(key)]; }
  /// WASD and the arrow keys as axes in -1 ... 1, right and up positive; opposite keys cancel.
  static glm::vec2 MovementAxes();

  // Backends and test drivers. A press of a held key (key repeat) is not a new key-down.
  static void Press(Key key);
  static void Release(Key key);
  /// Nothing held, no pending key-downs or key-ups.
  static void Reset();

 private:
  static constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static inline std::array<bool, kCount> held_{};
  // The frame in which the last key-down / key-up counts (-1: none).
  static inline std::array<std::int64_t, kCount> downFrame_ = [] {
    std::array<std::int64_t, kCount> a{};
    a.fill(-1);
    return a;
  }();
  static inline std::array<std::int64_t, kCount> upFrame_ = downFrame_;
};

}
