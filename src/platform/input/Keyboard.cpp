/*
 * Tracks held keys and the frame in which their last press and release count.
 */
#include "platform/input/Keyboard.h"

namespace ember {

void Keyboard::Press(Key key) {
  if (!held_[Index(key)]) downFrame_[Index(key)] = Time::frameCount + 1;
  held_[Index(key)] = true;
}

void Keyboard::Release(Key key) {
  // Only a held key can go up, so a stray release leaves no key-up behind.
  if (held_[Index(key)]) upFrame_[Index(key)] = Time::frameCount + 1;
  held_[Index(key)] = false;
}

void Keyboard::Reset() {
  held_.fill(false);
  downFrame_.fill(-1);
  upFrame_.fill(-1);
}

glm::vec2 Keyboard::MovementAxes() {
  auto axis = [](Key minus1, Key minus2, Key plus1, Key plus2) {
    // Either key of a side gives 1, so D and Right together are still 1, and A with D gives 0.
    float v = 0.0f;
    if (GetKey(plus1) || GetKey(plus2)) v += 1.0f;
    if (GetKey(minus1) || GetKey(minus2)) v -= 1.0f;
    return v;
  };
  return {axis(Key::A, Key::Left, Key::D, Key::Right), axis(Key::S, Key::Down, Key::W, Key::Up)};
}

}
