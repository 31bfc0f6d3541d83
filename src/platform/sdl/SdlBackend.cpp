/*
 * Runs the SDL side of the program: it opens a window or an offscreen surface, turns SDL events
 * into calls on the input, pointer, gamepad and application classes, and draws frames through an
 * SdlPainter. Open fills State step by step and Close undoes whatever was reached, so a failed
 * Open and the destructor share one way out. Once a frame, events are drained by PumpEvents,
 * called either by the attached input system or by PollInput, and then Render draws and presents.
 * ReadFrame and Screenshot draw a fresh frame on request and also work without a window.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerRouter.h"

namespace ember {
namespace {

// Scancodes name key positions rather than letters, so W, A, S and D stay in the same cluster on a
// keyboard with another layout. On false, `key` is left unset and must not be read.
bool KeyOf(SDL_Scancode code, Key& key) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      key = Key::Escape;
      return true;  // a phone's back button
    case SDL_SCANCODE_LEFT:
      key = Key::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
      key = Key::Right;
      return true;
    case SDL_SCANCODE_UP:
      key = Key::Up;
      return true;
    case SDL_SCANCODE_DOWN:
      key = Key::Down;
      return true;
    case SDL_SCANCODE_W:
      key = Key::W;
      return true;
    case SDL_SCANCODE_A:
      key = Key::A;
      return true;
    case SDL_SCANCODE_S:
      key = Key::S;
      return true;
    case SDL_SCANCODE_D:
      key = Key::D;
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      key = Key::Enter;
      return true;
    case SDL_SCANCODE_SPACE:
      key = Key::Space;
      return true;
    case SDL_SCANCODE_BACKSPACE:
      key = Key::Backspace;
      return true;
    case SDL_SCANCODE_TAB:
      key = Key::Tab;
      return true;
    default:
      return false;
  }
}

// SDL names the face buttons by their Xbox letters, while GamepadButton names them by place: A is
// the lower one, so South. On false, `out` is left untouched.
bool PadButtonOf(Uint8 button, GamepadButton& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::South;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::East;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::West;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::North;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::Up;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::Down;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::Left;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::Right;
      return true;
    default:
      return false;
  }
}

}

// Rows are packed with no padding, so the byte offset is (y * width + x) * 4: in a frame 540 wide,
// texel (2, 1) starts at byte 2168. The cast to size_t comes before the multiplication, which
// keeps a large frame from overflowing int.
Color SdlFrame::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Holds the raw SDL handles, which have no destructors of their own here: Close releases them by
// hand, in an order that matters.
struct SdlBackend::State {
  SdlOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // the offscreen target
  std::unique_ptr<SdlPainter> painter;
  // These flags record which libraries Open managed to start, so that Close quits just those and
  // keeps SDL's start and quit counts paired.
  bool videoStarted = false;
  bool ttfStarted = false;
  bool imageStarted = false;
  // Not owned. While it is set, PollInput leaves the reading of events to this system's pump.
  InputSystem* input = nullptr;
  std::optional<double> renderSeconds;  // of the last frame Render drew, until taken
  std::map<SDL_FingerID, int> fingers;  // SDL's finger ids to small pointer ids, 0 and up
  bool padStarted = false;
  SDL_GameController* pad = nullptr;  // the one gamepad read (the first connected)

  /// Opens the first game controller when none is open; the Gamepad model follows.
  void OpenPad() {
    // The loop ends at the first controller that really opens; one that fails leaves `pad` null
    // and the next index is tried.
    if (pad) return;
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
      if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    Gamepad::SetConnected(pad != nullptr);
  }
  // The connected state is cleared even when no pad was open, so this may be called at any time,
  // as Close does.
  void ClosePad() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    Gamepad::SetConnected(false);
  }
  void ReadStick() {
    auto axis = [this](SDL_GameControllerAxis a) {
      // An axis runs from -32768 to 32767, so full left gives about -1.00003; the max brings it
      // back to -1. Callers make sure `pad` is set.
      return std::max(-1.0f, SDL_GameControllerGetAxis(pad, a) / 32767.0f);
    };
    // SDL's y grows downwards; the model's upwards.
    Gamepad::SetLeftStick({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)});
  }

  // Gives 0 by 0 when there is no renderer; UpdateScreen relies on this to tell that there is no
  // size to take over.
  glm::ivec2 OutputSize() const {
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return {w, h};
  }
  void UpdateScreen() {
    glm::ivec2 size = OutputSize();
    // A zero size is ignored and Screen keeps its last good values, so code that divides by them
    // is not handed a zero from here.
    if (size.x > 0 && size.y > 0) {
      Screen::width = size.x;
      Screen::height = size.y;
    }
  }
  /// Window coordinates (mouse events) to renderer pixels, which differ on high-density screens.
  glm::vec2 ToPixels(int x, int y) const {
    // With a window 540 wide and an output of 1080 pixels, x = 100 becomes 200. Starting at 1 and
    // the max below keep the division away from zero.
    int ww = 1, wh = 1;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    glm::ivec2 out = OutputSize();
    return {x * static_cast<float>(out.x) / std::max(ww, 1), y * static_cast<float>(out.y) / std::max(wh, 1)};
  }
  // Gives a new finger the lowest id not in use and a known finger the one it has. With fingers 0
  // and 1 down, lifting the first frees 0, and the next finger to land gets 0 again, so ids stay
  // small however large SDL's own are.
  int FingerId(SDL_FingerID finger) {
    if (auto it = fingers.find(finger); it != fingers.end()) return it->second;
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [&](auto& f) { return f.second == id; })) ++id;
    fingers.emplace(finger, id);
    return id;
  }
};

SdlBackend::SdlBackend() : state_(std::make_unique<State>()) {}

// Closing here, while state_ still exists, matters because State itself would not free the SDL
// handles.
SdlBackend::~SdlBackend() {
  Close();
}

bool SdlBackend::isOpen() const {
  return state_->renderer != nullptr;
}
SdlMode SdlBackend::mode() const {
  return state_->options.mode;
}

// The steps run in order of dependence: subsystem, window, renderer, then the font and image
// libraries, then the painter that uses them. Each one is recorded in State as soon as it
// succeeds, which lets `fail` clean up from any point.
bool SdlBackend::Open(const SdlOptions& options) {
  error_.clear();
  if (isOpen()) {
    error_ = "the SDL backend is already open";
    return false;
  }
  State& s = *state_;
  s.options = options;
  // A width or height of zero or less is raised to 1 for SDL; the stored options keep the caller's
  // numbers.
  int width = std::max(options.width, 1), height = std::max(options.height, 1);
  // Hints are set before the renderer and textures are made, since SDL reads them at that time.
  // "0" asks for nearest-pixel scaling.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // Fingers are read as fingers; SDL's made-up mouse events would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  // The SDL error is copied before Close, whose own SDL calls could replace it. Close leaves
  // error_ alone, so the message survives.
  auto fail = [&](const std::string& what) {
    error_ = what + ": " + SDL_GetError();
    Close();
    return false;
  };
  if (options.mode == SdlMode::Window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display for a window");
    s.videoStarted = true;
    // A gamepad plays as the keyboard does; without the subsystem the game still runs.
    s.padStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (s.padStarted) s.OpenPad();
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return fail("cannot open the window");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    // Second try for machines without an accelerated driver; the vsync flag is not passed on to
    // this one.
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) return fail("cannot make a renderer for the window");
    SDL_StopTextInput();  // SDL starts it with the window; it runs only while a field has the focus
    Application::SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  } else {
    // The video subsystem is not started on this path, which is why it works where there is no
    // display.
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s.surface) return fail("cannot make the offscreen surface");
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) return fail("cannot make the offscreen renderer");
  }
  if (TTF_Init() != 0) return fail("SDL_ttf cannot start");
  s.ttfStarted = true;
  IMG_Init(IMG_INIT_PNG);
  // Set whatever IMG_Init returned, so Close calls IMG_Quit in both cases.
  s.imageStarted = true;
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  s.painter = std::make_unique<SdlPainter>(s.renderer);
  // Fills in Screen at once, so code that runs before the first resize event already sees the real
  // size.
  s.UpdateScreen();
  return true;
}

// Each step checks its own handle or flag and resets it, so this can follow a half-finished Open
// or be called twice. It also detaches the input system: after reopening, UseInputSystem has to be
// called again.
void SdlBackend::Close() {
  State& s = *state_;
  // The pump captured `this`, so it is taken back before anything it uses goes away.
  if (s.input) s.input->SetEventPump(nullptr);
  s.input = nullptr;
  s.renderSeconds.reset();
  if (s.painter) {
    s.painter.reset();  // its textures and fonts go before the renderer and SDL_ttf
    SdlText::ReleaseFontconfig();
  }
  if (s.ttfStarted) TTF_Quit();
  s.ttfStarted = false;
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  if (s.window) {
    // The URL opener is cleared only along with a window, so closing an offscreen backend leaves
    // an opener set elsewhere in place.
    SDL_DestroyWindow(s.window);
    Application::SetUrlOpener(nullptr);
  }
  s.window = nullptr;
  // The software renderer draws into this surface, so the surface is freed after the renderer.
  if (s.surface) SDL_FreeSurface(s.surface);
  s.surface = nullptr;
  if (s.imageStarted) IMG_Quit();
  s.imageStarted = false;
  // The controller handle must be closed before its subsystem quits.
  s.ClosePad();
  if (s.padStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s.padStarted = false;
  if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.videoStarted = false;
  s.fingers.clear();
}

// Both the pointer and the callback outlive this call, so `input` and the backend must stay where
// they are until Close detaches them.
void SdlBackend::UseInputSystem(InputSystem& input) {
  state_->input = &input;
  input.SetEventPump([this] { PumpEvents(); });
}

void SdlBackend::PollInput() {
  if (!state_->input) PumpEvents();
}

// Works in two phases: first the whole queue is drained, then the state that is polled rather than
// sent, the stick and text input, is brought up to date once.
void SdlBackend::PumpEvents() {
  State& s = *state_;
  if (!s.window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on after a quit, so events queued behind it are still delivered.
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          s.UpdateScreen();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // The release of a press held now may go to another window, so running presses are
          // cancelled instead of waiting for an up event.
          PointerRouter::CancelAll();
          Application::SetFocused(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          Application::SetFocused(true);
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        PointerRouter::CancelAll();
        Application::SetFocused(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        Application::SetFocused(true);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key key;
        // Leaving here for an unmapped key also keeps the unset `key` from being read below.
        if (!KeyOf(e.key.keysym.scancode, key)) break;
        bool down = e.type == SDL_KEYDOWN;
        if (!down) {
          Keyboard::Release(key);
          break;
        }
        Keyboard::Press(key);
        if (InputField* field = InputField::Focused()) {
          if (key == Key::Backspace) field->Backspace();  // repeats too: holding it deletes on
          // The repeat check makes a held Enter submit once, not at the keyboard's repeat rate.
          if (key == Key::Enter && !e.key.repeat) field->Submit();
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        s.OpenPad();
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // On removal `which` is an instance id, not the device index that an added event carries,
        // so it is compared with the open pad's instance id.
        if (s.pad && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad))) {
          s.ClosePad();
          s.OpenPad();  // another one still plugged in takes over
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        GamepadButton button;
        if (!s.pad || !PadButtonOf(e.cbutton.button, button)) break;
        // Buttons of a second controller are ignored; only the pad opened by OpenPad plays.
        if (e.cbutton.which != SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad))) break;
        if (e.type == SDL_CONTROLLERBUTTONDOWN)
          Gamepad::Press(button);
        else
          Gamepad::Release(button);
        break;
      }
      case SDL_TEXTINPUT:
        // Typed characters come from here and not from the key events, because SDL has already
        // applied the layout, shift and IME and delivers UTF-8 text.
        if (InputField* field = InputField::Focused()) field->InsertText(e.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          PointerRouter::Down(PointerRouter::kMouse, s.ToPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          PointerRouter::Move(PointerRouter::kMouse, s.ToPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          PointerRouter::Up(PointerRouter::kMouse, s.ToPixels(e.button.x, e.button.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger places are fractions of the window.
        glm::vec2 p(e.tfinger.x * Screen::width, e.tfinger.y * Screen::height);
        // The id is looked up for all three finger events, so a motion from a finger not seen
        // before gets one too.
        int id = s.FingerId(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) PointerRouter::Down(id, p);
        if (e.type == SDL_FINGERMOTION) PointerRouter::Move(id, p);
        if (e.type == SDL_FINGERUP) {
          PointerRouter::Up(id, p);
          // Erased after the Up, which still needs the id; from then on the id is free for the
          // next finger.
          s.fingers.erase(e.tfinger.fingerId);
        }
        break;
      }
      default:
        break;
    }
  }
  // The stick is read once per pump instead of per axis event, so only its latest position counts.
  if (s.pad) {
    if (!Gamepad::connected()) Gamepad::SetConnected(true);  // an input system made since opening
    s.ReadStick();
  }
  // The platform's text input (and IME) runs while a field has the focus, placed under it.
  InputField* field = InputField::Focused();
  if (field && !SDL_IsTextInputActive()) {
    // A field without a RectTransform yields an empty rectangle at the origin.
    PixelRect r = field->GetComponent<RectTransform>() ? field->GetComponent<RectTransform>()->screenRect()
                                                       : PixelRect{};
    SDL_Rect area{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    SDL_SetTextInputRect(&area);
    SDL_StartTextInput();
  } else if (!field && SDL_IsTextInputActive()) {
    SDL_StopTextInput();
  }
}

void SdlBackend::Render() {
  State& s = *state_;
  if (!s.window || !s.painter) return;
  // A steady clock is used because it does not jump when the system time is changed. The span
  // includes the present, so a wait for vsync counts too.
  const auto start = std::chrono::steady_clock::now();
  s.UpdateScreen();  // the canvases lay out on the size being drawn, even before a resize event
  s.painter->DrawFrame(s.OutputSize());
  SDL_RenderPresent(s.renderer);
  s.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<double> SdlBackend::TakeRenderSeconds() {
  // The exchange empties the stored value, so one frame's time is not counted twice.
  return std::exchange(state_->renderSeconds, std::nullopt);
}

bool SdlBackend::ReadFrame(SdlFrame& out) {
  State& s = *state_;
  if (!s.painter) {
    error_ = "the SDL backend is not open";
    return false;
  }
  glm::ivec2 size = s.OutputSize();
  s.painter->DrawFrame(size);
  out.width = size.x;
  out.height = size.y;
  // Sized before the read, since SDL writes straight into this buffer with rows of size.x * 4
  // bytes.
  out.rgba.assign(static_cast<std::size_t>(size.x) * size.y * 4, 0);
  // Read before presenting: after a present the back buffer's content is undefined.
  bool ok =
      SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), size.x * 4) == 0;
  // In Window mode the frame just drawn is also shown, even when the read failed; the offscreen
  // surface needs no present.
  if (s.window) SDL_RenderPresent(s.renderer);
  if (!ok) error_ = std::string("cannot read the frame back: ") + SDL_GetError();
  return ok;
}

bool SdlBackend::Screenshot(const std::filesystem::path& file) {
  SdlFrame frame;
  if (!ReadFrame(frame)) return false;
  // The surface only points at frame.rgba and copies nothing. So the vector must neither be
  // resized nor destroyed before the surface is freed, and the alpha loop below still changes what
  // is saved.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgba.data(), frame.width, frame.height, 32,
                                                            frame.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error_ = std::string("cannot wrap the frame: ") + SDL_GetError();
    return false;
  }
  // Opaque: the clear colour's alpha is the renderer's business, not the picture's.
  for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
  // Through a stdio stream of our own: a write that fails only when the buffer is flushed (a
  // full disk) is seen at fflush and fclose, which the image library's own file does not report.
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    SDL_FreeSurface(surface);
    error_ = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  // SDL_FALSE keeps the file open when the stream is closed, and the 1 passed to IMG_SavePNG_RW
  // closes the stream itself. `out` therefore stays ours to flush and close, whether or not
  // encoding worked.
  SDL_RWops* stream = SDL_RWFromFP(out, SDL_FALSE);
  bool encoded = stream && IMG_SavePNG_RW(surface, stream, 1) == 0;
  // The first stage that fails supplies the reason; later stages still run, so the file is closed
  // in each case, but they do not overwrite it.
  std::string why = encoded ? "" : IMG_GetError();
  bool flushed = std::fflush(out) == 0 && !std::ferror(out);
  if (encoded && !flushed) why = std::strerror(errno);
  bool closed = std::fclose(out) == 0;
  if (encoded && flushed && !closed) why = std::strerror(errno);
  SDL_FreeSurface(surface);
  bool ok = encoded && flushed && closed;
  if (!ok) error_ = "cannot write " + file.string() + ": " + why;
  return ok;
}

}
