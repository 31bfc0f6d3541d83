#pragma once
// SDL events made and queued by hand, for the tests of the window backend and of the game in a
// window (their programs link SDL themselves).

#include <SDL.h>

#include <glm/vec2.hpp>

namespace ember::test {

inline void PushSdlEvent(SDL_Event e) {
  SDL_PushEvent(&e);
}

inline SDL_Event SdlKeyEvent(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

/// A left-button event at window pixel `at`.
inline SDL_Event SdlMouseEvent(Uint32 type, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  return e;
}

}
