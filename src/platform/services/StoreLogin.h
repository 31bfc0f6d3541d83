#pragma once
// Store login with the anti-addiction check: the store account a player logs in with, and the
// regulatory check of age that the store's module runs for that account. The game talks to
// the interface StoreLogin; the provider in use is StoreLogin::Current(), the simulated store
// unless another has been installed (tests install their own or a configured simulated one).
//
//   StoreLogin& store = StoreLogin::Current();
//   store.Init(StoreConfig::FromSettings());
//   store.InitAntiAddiction({clientId, true, false}, [](int code, const std::string&) { ... });
//   StoreLoginTask task = store.LoginWithStore();
//   co_await task.op();                          // a later frame: the player answered
//   if (task.ok()) store.StartAntiAddiction(task.user().objectId);   // then the callback
//
// The simulated store shows its own dialogs on a canvas above every screen of the game
// (kStoreDialogSortingOrder): a login dialog with an account name field and the buttons
// "登录" and "取消", and an age check asking for the year of birth. They are ordinary UI
// objects at the root of the active scene ("商店登录", "防沉迷验证"), pressed and typed into like
// any other; Enter in the field is the dialog's confirm, Escape its cancel, and a scene load
// closes them, which counts as cancelling.
//
// The client token is a secret: nothing here logs, reports or saves it.
//
// Main thread only; callbacks and task completions happen inside the frame loop.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Routine.h"

namespace ember {

/// The canvas order of the simulated store's dialogs: above the game's modal windows.
inline constexpr int kStoreDialogSortingOrder = 31000;

enum class StoreRegion { MainlandChina, Global };

/// How the game identifies itself to the store.
struct StoreConfig {
  /// The game's client id at the store: 18 letters and digits.
  std::string clientId;
  /// The secret issued with the client id (40 letters and digits); empty when not supplied.
  std::string clientToken;
  /// The https:// address of the game's server at the store.
  std::string serverUrl;
  StoreRegion region = StoreRegion::MainlandChina;

  /// From the content's settings "clientID", "clientToken" and "storeServer" (checked when the
  /// settings were read), the token replaced by the environment variable EMBER_CLIENT_TOKEN
  /// when that is set. Empty fields for settings that are absent.
  static StoreConfig FromSettings();
};

/// Empty when `id` is a client id (18 ASCII letters and digits), else what is wrong.
std::string CheckClientId(const std::string& id);
/// Empty when `token` is a client token (40 ASCII letters and digits), else what is wrong. The
/// message never contains the token.
std::string CheckClientToken(const std::string& token);
/// Empty when `url` is an https:// address with a host, else what is wrong.
std::string CheckStoreServer(const std::string& url);

/// The logged-in account.
struct StoreUser {
  std::string objectId;
  std::string nickname;
  /// Address of the account's picture; empty where the store has none.
  std::string avatar;

  /// The record's text form, JSON: {"objectId": ..., "nickname": ..., "avatar": ...}.
  std::string ToString() const;
};

enum class StoreLoginStatus {
  Pending,    ///< The player has not answered yet.
  Ok,         ///< `user` holds the account.
  Cancelled,  ///< The player closed the dialog (or a scene load closed it).
  Failed,     ///< No login: the store is not initialised, or a login is already open.
};

/// A login in progress; copies share it. Done on a later frame than the one that started it,
/// unless it failed at once (Failed).
class StoreLoginTask {
 public:
  /// Done when the outcome is in; `co_await` it in a routine.
  AsyncOp op() const;
  bool isDone() const;
  StoreLoginStatus status() const;
  bool ok() const { return status() == StoreLoginStatus::Ok; }
  /// The account, once ok().
  const StoreUser& user() const;
  /// Why it did not succeed, for the log (empty when ok).
  const std::string& error() const;

  struct Shared;
  explicit StoreLoginTask(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  /// A task not over yet: the provider ends it with Finish.
  static StoreLoginTask Pending();
  /// A task that is already over with `status` (not Pending) and `error`.
  static StoreLoginTask Finished(StoreLoginStatus status, std::string error);
  /// Ends a pending task (the provider's side). Nothing when it is over already.
  void Finish(StoreLoginStatus status, StoreUser user, std::string error) const;

 private:
  std::shared_ptr<Shared> shared_;
};

/// The anti-addiction module's settings.
struct AntiAddictionConfig {
  /// The game's id at the store (the game uses its client id).
  std::string gameId;
  /// The check identifies the player by the store account that logged in.
  bool useStoreLogin = true;
  /// The module's dialogs offer to change the account.
  bool showSwitchAccount = false;
};

/// What the anti-addiction check reports: `code`, with a message for the player or the log.
using AntiAddictionCallback = std::function<void(int code, const std::string& message)>;

/// The check's answers.
namespace AntiAddictionCode {
/// The player may play.
inline constexpr int kPassed = 500;
/// The player closed the check without an answer.
inline constexpr int kExited = 1000;
/// The player is under age: no play.
inline constexpr int kMinor = 1030;
}

class StoreLogin {
 public:
  virtual ~StoreLogin() = default;

  /// Sets the store up for the game. Replaces an earlier configuration.
  virtual void Init(const StoreConfig& config) = 0;
  /// Sets the anti-addiction module up; `callback` receives every answer of the checks started
  /// after this (it replaces an earlier one).
  virtual void InitAntiAddiction(const AntiAddictionConfig& config, AntiAddictionCallback callback) = 0;
  /// Asks the player to log in with the store account. Without Init, or while another login is
  /// open, the task is over at once as Failed.
  virtual StoreLoginTask LoginWithStore() = 0;
  /// Runs the age check for the account `userId`; its answer goes to the callback. Without
  /// InitAntiAddiction, or while a check is open, nothing happens (an error in the log).
  virtual void StartAntiAddiction(const std::string& userId) = 0;

  /// The provider in use: the one installed last, else a SimulatedStoreLogin made on first use.
  static StoreLogin& Current();
  /// Makes `provider` the one in use (null: a fresh SimulatedStoreLogin on the next Current()).
  /// Returns it.
  static StoreLogin* Install(std::unique_ptr<StoreLogin> provider);
};

/// The store that the game ships with: its dialogs stand in for the store's own (see the top of
/// this file). An account name logs in as itself; the age check takes the year of birth and
/// passes a player who is 18 or older this year (by the device's date).
class SimulatedStoreLogin : public StoreLogin {
 public:
  /// The message that comes with kMinor.
  static constexpr const char* kMinorMessage = "未成年人不能进入游戏：本游戏只对年满 18 周岁的玩家开放";
  /// The message that comes with kExited.
  static constexpr const char* kExitedMessage = "已退出实名认证";

  /// `currentYear` gives this year by the device's date (tests pass a fixed one); empty takes
  /// the local calendar.
  explicit SimulatedStoreLogin(std::function<int()> currentYear = {});
  ~SimulatedStoreLogin() override;

  void Init(const StoreConfig& config) override;
  void InitAntiAddiction(const AntiAddictionConfig& config, AntiAddictionCallback callback) override;
  StoreLoginTask LoginWithStore() override;
  void StartAntiAddiction(const std::string& userId) override;

  /// The configuration of the last Init (tests check what the game passed).
  const StoreConfig& config() const { return config_; }
  const AntiAddictionConfig& antiAddictionConfig() const { return antiAddiction_; }
  bool initialised() const { return initialised_; }
  /// A dialog of this store is open.
  bool loginOpen() const;
  bool checkOpen() const;

  /// The account that a name logs in as: the same name gives the same object id.
  static StoreUser UserFor(const std::string& accountName);

  struct Dialogs;

 private:
  std::function<int()> currentYear_;
  StoreConfig config_;
  AntiAddictionConfig antiAddiction_;
  AntiAddictionCallback callback_;
  bool initialised_ = false;
  bool antiAddictionReady_ = false;
  std::unique_ptr<Dialogs> dialogs_;
};

}
