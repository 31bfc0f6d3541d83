#pragma once
// InputSystem: the engine system of step 1 of the frame (reading input). It runs the window
// backend's event reader, if one is set, and then feeds the movement keys to the joysticks, so
// what the backend read counts in the same frame.

#include <functional>

#include "platform/core/Engine.h"

namespace ember {

class InputSystem final : public EngineSystem {
 public:
  /// Starts from a clean state: no key held, no HoldAll, no pointer down.
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// The backend's event reader (it calls Keyboard::Press/Release, PointerRouter::Down/Move/Up
  /// and the focused InputField). Not needed headless.
  void SetEventPump(std::function<void()> pump) { pump_ = std::move(pump); }

  /// The pump, then the movement keys and a gamepad's left stick to every enabled joystick
  /// (zero while an input field has the focus, so typing does not steer), then the button
  /// navigation (UiNavigator).
  void PollInput() override;
  /// Lets go of the pointers before the scene's widgets go.
  void BeforeSceneUnload() override;

 private:
  std::function<void()> pump_;
};

}
