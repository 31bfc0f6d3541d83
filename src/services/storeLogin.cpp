/*
 * Runs the login gate as a small state machine over two buttons. Start either opens it from the
 * stored pass or sets up the store; after that a click runs the login and then the age check,
 * whose answer arrives through a callback. Only a passing answer is stored, so a failed login or
 * check can be tried again with another click.
 */
#include "services/storeLogin.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/services/StoreLogin.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Button.h"

using namespace ember;

EMBER_COMPONENT(storeLogin);

namespace {
[[maybe_unused]] const bool actionsRegistered = UiActions::Add("登入", &storeLogin::登入);
constexpr const char* kAdultKey = "成年人";
}

void storeLogin::Awake() {
  current_ = this;
}

void storeLogin::OnDestroy() {
  // A newer gate may already have taken this place in its Awake, and its entry must survive.
  if (current_ == this) current_ = nullptr;
}

void storeLogin::Start() {
  if (Prefs::GetInt(kAdultKey) == 1) {
    // Passed on this device before: the store is not called on this launch.
    Open();
    return;
  }
  if (真的开始) 真的开始->object().SetActive(false);
  StoreConfig config = StoreConfig::FromSettings();
  config.region = StoreRegion::MainlandChina;
  clientID = config.clientId;
  StoreLogin::Current().Init(config);
  // fang hands clientID on, so it must follow the assignment above.
  fang();
}

void storeLogin::fang() {
  AntiAddictionConfig config;
  config.gameId = clientID;
  config.useStoreLogin = true;
  config.showSwitchAccount = false;
  // The callback holds a Ref, so an answer that arrives after this component is destroyed is
  // dropped.
  StoreLogin::Current().InitAntiAddiction(
      config, [self = Ref<storeLogin>(this)](int code, const std::string& message) {
        if (storeLogin* gate = self.get()) gate->防沉迷回调(code, message);
      });
}

void storeLogin::登入() {
  if (gate_ == Gate::Open) return;
  StartRoutine(*this, dlAsync());
}

Routine storeLogin::dlAsync() {
  gate_ = Gate::LoggingIn;
  StoreLoginTask task = StoreLogin::Current().LoginWithStore();
  co_await task.op();
  if (!task.ok()) {
    gate_ = Gate::Locked;
    co_return;
  }
  const StoreUser& user = task.user();
  Log::Info("login success:" + user.ToString());
  const std::string objectId = user.objectId;
  [[maybe_unused]] const std::string nickname = user.nickname;
  [[maybe_unused]] const std::string avatar = user.avatar;
  if (objectId.empty()) {
    gate_ = Gate::Locked;
    co_return;
  }
  // Set before the call, since an answer delivered during it would otherwise be overwritten by
  // Checking.
  gate_ = Gate::Checking;
  StoreLogin::Current().StartAntiAddiction(objectId);
}

void storeLogin::防沉迷回调(int code, const std::string& /*message*/) {
  Log::Info(std::to_string(code));
  if (code != AntiAddictionCode::kPassed) {
    // A later refusal does not close a gate that is already open.
    if (gate_ != Gate::Open) gate_ = Gate::Locked;
    return;
  }
  Open();
  Prefs::SetInt(kAdultKey, 1);
}

void storeLogin::Open() {
  gate_ = Gate::Open;
  if (真的开始) 真的开始->object().SetActive(true);
  if (button) button->object().SetActive(false);
}

const char* storeLogin::GateState() {
  const storeLogin* gate = current_.get();
  if (!gate) return nullptr;
  switch (gate->gate_) {
    case Gate::Locked:
      return "locked";
    case Gate::LoggingIn:
      return "loggingIn";
    case Gate::Checking:
      return "checking";
    case Gate::Open:
      return "open";
  }
  return nullptr;
}
