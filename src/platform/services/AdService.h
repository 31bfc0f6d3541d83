#pragma once
// AdService: rewarded video adverts behind one interface. The game starts the service, asks it
// to load an advert for a placement, tests whether one is ready, shows it, and hears what
// happened through eight notifications:
//
//   AdService& ads = AdService::Current();
//   ads.Start(appId, appKey);
//   int id = ads.rewardEarned.Subscribe([](const AdEvent& e) { ... });
//   ads.Load(placementId, {});
//   ... later frames ...
//   if (ads.IsReady(placementId)) ads.Show(placementId);
//
// Rules every provider keeps (the game relies on them):
// - each Load ends in exactly one `loaded` or `loadFailed`, in a later frame or at once;
// - `rewardEarned` is sent only when the viewer has earned the reward;
// - `closed` is sent exactly once per advert that Show put on screen;
// - notifications are sent on the main thread, from inside the frame loop or the calls above.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ember {

/// Key-value details that come with a notification (the advert's network, its reward, ...).
using AdInfo = std::map<std::string, std::string>;

/// What a notification carries.
struct AdEvent {
  /// The placement the notification is about.
  std::string placementId;
  /// Failures only (loadFailed, playFailed): the provider's error code and message.
  int errorCode = 0;
  std::string errorMessage;
  /// Details of the advert; may be empty.
  AdInfo info;

  /// `info` as a JSON object text, e.g. {"placementId":"b1f2...","reward":"1"}.
  std::string InfoJson() const;
  /// The error as a JSON object text: {"code":204,"message":"..."}.
  std::string ErrorJson() const;
};

/// One kind of notification: handlers subscribe and unsubscribe by the id they were given.
/// Handlers may subscribe, unsubscribe or call the service while a notification is sent; one
/// unsubscribed during a send is not called afterwards.
class AdNotification {
 public:
  using Handler = std::function<void(const AdEvent&)>;

  /// Adds `handler`; the id (never 0) removes it.
  int Subscribe(Handler handler);
  /// Removes the handler with `id`; unknown ids and 0 are ignored.
  void Unsubscribe(int id);
  /// Handlers subscribed now.
  std::size_t subscribers() const { return handlers_.size(); }

  /// Providers only: calls every handler subscribed now, in subscription order.
  void Send(const AdEvent& event);

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

class AdService {
 public:
  AdService();
  virtual ~AdService() = default;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  /// Distinguishes this service from every other made in the process (never 0).
  std::uint64_t id() const { return id_; }

  /// The provider the game uses: the installed one, else a SimulatedAdService made on first use.
  static AdService& Current();
  /// The current provider if one has been installed or made, else null (makes none).
  static AdService* Existing();
  /// Replaces the current provider (tests install a fresh one per test). Not while a
  /// notification is being sent.
  static void Install(std::unique_ptr<AdService> service);

  /// Starts the service for the application; calling again restarts it with the new values.
  /// `appKey` is a secret: providers never log it.
  virtual void Start(const std::string& appId, const std::string& appKey) = 0;
  virtual bool started() const = 0;
  /// Verbose diagnostic logging of the provider (off by default).
  virtual void SetVerboseLogging(bool on) = 0;
  /// Asks for an advert for `placementId`; `extras` are provider-specific settings (not
  /// retained). Ends in `loaded` or `loadFailed`. A Load for a placement whose load is still
  /// under way starts no second one.
  virtual void Load(const std::string& placementId, const AdInfo& extras) = 0;
  /// An advert for `placementId` has loaded and not been shown yet.
  virtual bool IsReady(const std::string& placementId) const = 0;
  /// Shows the ready advert of `placementId` above everything; without one (or while another
  /// shows) sends `playFailed` instead. Showing uses the advert up: the next needs a new Load.
  virtual void Show(const std::string& placementId) = 0;
  /// An advert covers the screen now (the game holds its own keys back meanwhile).
  virtual bool IsShowing() const = 0;

  AdNotification loaded;
  AdNotification loadFailed;
  AdNotification playbackStarted;
  AdNotification playbackEnded;
  AdNotification playFailed;
  AdNotification clicked;
  AdNotification rewardEarned;
  AdNotification closed;

 private:
  std::uint64_t id_;
};

}
