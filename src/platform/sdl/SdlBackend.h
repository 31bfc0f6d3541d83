#pragma once
// The SDL2 window backend: the window (or an offscreen surface), the event pump and the drawing
// of each frame. No SDL types here; platform/sdl is the only code that includes SDL.
//
// A program opens it once and adds it to the engine:
//
//   SdlBackend sdl;
//   if (!sdl.Open({.mode = SdlMode::Window})) Log::Error(sdl.error());
//   sdl.UseInputSystem(input);   // events are read in the input system's step
//   engine.AddSystem(&sdl);      // Render draws and presents each frame
//   ...
//   sdl.Screenshot("shot.png");  // the frame as it stands, as a PNG
//
// Drawing: the first active Camera maps world units to pixels; the world's draw list
// (BuildDrawList) is drawn back to front, then every canvas's Images and Texts in canvas order.
// Textures are cached per sprite, text per string and size (see SdlText.h).

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Engine.h"

namespace ember {

class InputSystem;

enum class SdlMode {
  /// A resizable window with an accelerated renderer (software when there is none).
  Window,
  /// A software renderer on a surface: no display needed, nothing shown. Frames are drawn only
  /// when asked for (Screenshot, ReadFrame), so headless runs pay nothing per frame.
  Offscreen,
};

struct SdlOptions {
  SdlMode mode = SdlMode::Window;
  /// Window or surface size in pixels (portrait by default).
  int width = 540;
  int height = 960;
  std::string title = "烈焰竞技场";
  /// Window only: wait for the display's refresh on present.
  bool vsync = true;
};

/// A frame read back from the renderer: width × height texels of 4 bytes (R, G, B, A), top row
/// first.
struct SdlFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  /// The texel at (x, y) in pixels from the top left; transparent outside.
  Color At(int x, int y) const;
};

class SdlBackend final : public EngineSystem {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  /// Opens the window or the offscreen surface and sets ember::Screen to its size. In Window
  /// mode it also sets the application's URL opener (SDL_OpenURL, no shell). False, with
  /// error() saying why, when SDL cannot (no display for a window). Refused while open.
  bool Open(const SdlOptions& options);
  /// Frees the renderer, its textures and the window. Safe to call when not open.
  void Close();
  bool isOpen() const;
  SdlMode mode() const;
  const std::string& error() const { return error_; }

  /// Reads the window's events inside `input`'s step (InputSystem::SetEventPump), so keys count
  /// in the frame they are read. The backend must be closed before `input` is destroyed.
  void UseInputSystem(InputSystem& input);
  /// Reads every pending event: quit to Application::Quit; Escape, WASD, the arrows, Enter,
  /// Space and Backspace to Keyboard; mouse and fingers to PointerRouter; typed text, Backspace
  /// and Enter to the focused InputField; size changes to ember::Screen; focus to
  /// Application::SetFocused. Nothing in Offscreen mode.
  void PumpEvents();

  /// Step 1: PumpEvents, unless the input system pumps.
  void PollInput() override;
  /// Step 8: Window mode draws the frame and presents it; Offscreen does nothing.
  void Render() override;
  /// The real seconds the last Render spent drawing and presenting its frame, once: nullopt
  /// when no frame was drawn since the last call (Offscreen mode, not open).
  std::optional<double> TakeRenderSeconds();

  /// Draws the current state and reads it back. False when not open.
  bool ReadFrame(SdlFrame& out);
  /// Draws the current state (the last frame's, after a Tick) and writes it as a PNG. False,
  /// with error(), when not open or the file cannot be written.
  bool Screenshot(const std::filesystem::path& file);

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string error_;
};

}
