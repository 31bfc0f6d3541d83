#pragma once
// The login gate of the title screen. Until a device has passed the store's anti-addiction
// check once, only the login button (`button`) shows; it logs in with the store account and
// runs the check, and the answer 500 ("may play") swaps it for the button that leads into the
// game (`真的开始`) and remembers the pass in the preference "成年人", so that every later
// launch opens with the start button and never calls the store.
//
// Gate states: locked -> logging in (the store's login) -> checking (the store's age check) ->
// open. A failed or cancelled login, or any other answer of the check, goes back to locked.

#include <string>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace ember {
class Button;
}

class storeLogin : public ember::Component {
 public:
  /// The login button; the scene binds its click to 登入.
  ember::Ref<ember::Button> button;
  /// The button that leads into the game, hidden until the gate is open.
  ember::Ref<ember::Button> 真的开始;

  template <class V>
  void Reflect(V& v) {
    v("button", button);
    v("真的开始", 真的开始);
  }

  enum class Gate { Locked, LoggingIn, Checking, Open };

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The login button: logs in with the store account, then runs the age check.
  void 登入();

  Gate gate() const { return gate_; }
  /// The gate of the screen now open, for the run report: "locked", "loggingIn", "checking" or
  /// "open"; null when no screen has a gate.
  static const char* GateState();

 private:
  /// Sets the anti-addiction module up with the game's id and the answer below.
  void fang();
  /// The login, waited for without holding up the frame; any failure just leaves the gate locked.
  ember::Routine dlAsync();
  /// The anti-addiction module's answer.
  void 防沉迷回调(int code, const std::string& message);
  void Open();

  std::string clientID;
  Gate gate_ = Gate::Locked;
  static inline ember::Ref<storeLogin> current_;
};
