/*
 * Holds what does not depend on a particular store: reading and checking the configuration, the
 * task that carries a login's result, and the one installed provider. FromSettings only gathers
 * values; the Check functions judge them separately, returning an empty string when a value is
 * acceptable and a message otherwise. A StoreLoginTask is a handle to shared state, so the copy a
 * provider keeps can finish the one its caller holds.
 */
#include "platform/services/StoreLogin.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/content/Content.h"

namespace ember {
namespace {

// True for an empty string, so callers test the length themselves. Only ASCII counts: any byte of
// an accented letter fails.
bool AllLettersAndDigits(const std::string& text) {
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// A missing key and a value of another type both give an empty string, where a plain get would
// throw on the wrong type.
std::string StringSetting(const Json& settings, const char* key) {
  auto it = settings.find(key);
  return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The single slot behind Current and Install. As a local static it is built at first use, whatever
// the order of static initialisation.
std::unique_ptr<StoreLogin>& Installed() {
  static std::unique_ptr<StoreLogin> provider;
  return provider;
}

}

StoreConfig StoreConfig::FromSettings() {
  StoreConfig config;
  if (const Content* content = Content::Current()) {
    config.clientId = StringSetting(content->settings(), "clientID");
    config.clientToken = StringSetting(content->settings(), "clientToken");
    config.serverUrl = StringSetting(content->settings(), "storeServer");
  }
  // The environment wins over the settings; an unset or empty variable leaves the settings' token
  // in place.
  if (const char* token = std::getenv("EMBER_CLIENT_TOKEN"); token && *token) config.clientToken = token;
  return config;
}

// 17 letters end in "(got 17 characters)"; 18 characters with a dash among them end in "(got 18
// characters, not all letters and digits)".
std::string CheckClientId(const std::string& id) {
  if (id.size() != 18 || !AllLettersAndDigits(id))
    return "expected the client id: 18 letters and digits (got " + std::to_string(id.size()) + " characters" +
           (AllLettersAndDigits(id) ? ")" : ", not all letters and digits)");
  return {};
}

std::string CheckClientToken(const std::string& token) {
  // The token itself never appears in the message: it is a secret.
  if (token.size() != 40 || !AllLettersAndDigits(token))
    return "expected the client token: 40 letters and digits (got " + std::to_string(token.size()) +
           " characters" + (AllLettersAndDigits(token) ? ")" : ", not all letters and digits)");
  return {};
}

std::string CheckStoreServer(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  if (url.compare(0, scheme.size(), scheme) != 0) return "expected an https:// address, got \"" + url + "\"";
  std::string rest = url.substr(scheme.size());
  // The host is everything up to the first slash, question mark or hash, so a port stays part of
  // it and is not checked on its own.
  std::string host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty() || host.find_first_of(" \t\r\n") != std::string::npos)
    return "expected an https:// address with a host name, got \"" + url + "\"";
  return {};
}

std::string StoreUser::ToString() const {
  // ordered_json keeps the keys in the order written here; the plain json type would sort them.
  return nlohmann::ordered_json{{"objectId", objectId}, {"nickname", nickname}, {"avatar", avatar}}.dump();
}

struct StoreLoginTask::Shared {
  std::shared_ptr<AsyncState> state = std::make_shared<AsyncState>();
  StoreLoginStatus status = StoreLoginStatus::Pending;
  StoreUser user;
  std::string error;
};

AsyncOp StoreLoginTask::op() const {
  return AsyncOp(shared_->state);
}
bool StoreLoginTask::isDone() const {
  return shared_->state->done;
}
StoreLoginStatus StoreLoginTask::status() const {
  return shared_->status;
}
const StoreUser& StoreLoginTask::user() const {
  return shared_->user;
}
const std::string& StoreLoginTask::error() const {
  return shared_->error;
}

StoreLoginTask StoreLoginTask::Pending() {
  return StoreLoginTask(std::make_shared<Shared>());
}

// For refusals known at once: the caller gets a task that is done already and handles it like any
// other.
StoreLoginTask StoreLoginTask::Finished(StoreLoginStatus status, std::string error) {
  StoreLoginTask task = Pending();
  task.Finish(status, {}, std::move(error));
  return task;
}

void StoreLoginTask::Finish(StoreLoginStatus status, StoreUser user, std::string error) const {
  // The first result stands and later calls change nothing. The method can be const because it
  // alters the shared state, not the handle.
  if (shared_->state->done) return;
  shared_->status = status;
  shared_->user = std::move(user);
  shared_->error = std::move(error);
  shared_->state->progress = 1.0f;
  // Set last, so that whoever sees the task done finds its status, user and error filled in.
  shared_->state->done = true;
}

StoreLogin& StoreLogin::Current() {
  std::unique_ptr<StoreLogin>& provider = Installed();
  // The simulated store is made only if nothing is installed when first asked for, or after
  // Install was given null.
  if (!provider) provider = std::make_unique<SimulatedStoreLogin>();
  return *provider;
}

StoreLogin* StoreLogin::Install(std::unique_ptr<StoreLogin> provider) {
  // Destroys the previous provider, so references from an earlier Current() end here. The returned
  // pointer does not own.
  Installed() = std::move(provider);
  return Installed().get();
}

}
