/*
 * Holds the process's one current advert provider and delivers its events to subscribers. Current
 * makes a simulated provider when none is installed, while Existing only looks. A handler
 * subscribed during a send is first called by the next one.
 */
#include "platform/services/AdService.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/services/SimulatedAdService.h"

namespace ember {

namespace {

std::unique_ptr<AdService>& Installed() {
  static std::unique_ptr<AdService> service;
  return service;
}

}

std::string AdEvent::InfoJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : info) json[key] = value;
  // Invalid UTF-8 in a value is replaced; the library's default handling would throw.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string AdEvent::ErrorJson() const {
  nlohmann::ordered_json json{{"code", errorCode}, {"message", errorMessage}};
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int AdNotification::Subscribe(Handler handler) {
  int id = nextId_++;
  // Shared, so a handler that unsubscribes itself stays alive until its call returns: the copy in
  // Send still holds it.
  handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
  return id;
}

void AdNotification::Unsubscribe(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void AdNotification::Send(const AdEvent& event) {
  // A copy: handlers may change the list while they run. One removed meanwhile is skipped.
  std::vector<Entry> now = handlers_;
  for (const Entry& entry : now) {
    bool still =
        std::any_of(handlers_.begin(), handlers_.end(), [&](const Entry& e) { return e.id == entry.id; });
    if (still) (*entry.handler)(event);
  }
}

AdService::AdService() {
  static std::uint64_t lastId = 0;
  id_ = ++lastId;
}

AdService& AdService::Current() {
  std::unique_ptr<AdService>& service = Installed();
  if (!service) service = std::make_unique<SimulatedAdService>();
  return *service;
}

AdService* AdService::Existing() {
  return Installed().get();
}

void AdService::Install(std::unique_ptr<AdService> service) {
  // Destroys the previous provider, so references from an earlier Current end here. After
  // installing null, Current makes a simulated one again.
  Installed() = std::move(service);
}

}
