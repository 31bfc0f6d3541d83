#pragma once
// SimulatedAdService: the advert provider of this game. No network and no real advert: a load
// finishes after a delay of real time (or fails, when asked to), and Show puts a full-screen
// overlay above every canvas with a title, a stand-in picture, the countdown "N 秒后可获得奖励"
// and the button "关闭", which may be pressed at any time. The reward is earned only when the
// countdown has run out; closing (the button or Escape) sends `closed` once.
//
// The overlay is the object "广告" of the persistent scene while it shows (it survives a scene
// load); its parts are "广告/画面" (a press sends `clicked`), "广告/倒计时" and "广告/关闭".
// Timing reads Time::unscaledDeltaTime on a hidden object "SimulatedAdService", so a paused run
// (time scale 0) does not stop the countdown. Headless it works the same; tests drive it through
// the overlay's buttons or the scripting calls below.

#include <map>
#include <string>

#include "platform/core/Ref.h"
#include "platform/services/AdService.h"

namespace ember {

class SceneObject;
class Text;
class Image;

struct SimulatedAdOptions {
  /// Seconds of real time from Load to `loaded` (0: at the next frame).
  double loadDelaySeconds = 1.0;
  /// Seconds of real time the overlay counts down before the reward is earned.
  double countdownSeconds = 5.0;
  /// Every load fails with kNoFill.
  bool failLoads = false;
};

class SimulatedAdService final : public AdService {
 public:
  /// loadFailed codes.
  static constexpr int kNotStarted = 1001;  ///< Load before Start.
  static constexpr int kNoFill = 204;       ///< No advert to give (failLoads).
  /// playFailed codes.
  static constexpr int kNotReady = 1002;
  static constexpr int kAlreadyShowing = 1003;
  /// The overlay's canvas order: above the modal windows (30000).
  static constexpr int kSortingOrder = 31000;

  explicit SimulatedAdService(SimulatedAdOptions options = {});
  ~SimulatedAdService() override;

  /// Read at each Load and Show; may be changed at any time.
  SimulatedAdOptions options;

  void Start(const std::string& appId, const std::string& appKey) override;
  bool started() const override { return started_; }
  void SetVerboseLogging(bool on) override { verbose_ = on; }
  void Load(const std::string& placementId, const AdInfo& extras) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  bool IsShowing() const override;

  /// What happened so far, for tests and the run report.
  struct Counts {
    int loadsRequested = 0;  ///< Load calls that started a load.
    int loadsFailed = 0;
    int shows = 0;  ///< Adverts put on screen.
    int rewards = 0;
    int closes = 0;
  };
  const Counts& counts() const { return counts_; }
  const std::string& appId() const { return appId_; }
  bool verbose() const { return verbose_; }
  /// A load for `placementId` is under way.
  bool IsLoading(const std::string& placementId) const;
  /// Showing, and the countdown has run out.
  bool rewardGiven() const { return showing_.rewarded; }
  /// Seconds left on the countdown (0 when nothing shows or it has run out).
  double secondsLeft() const;
  /// The overlay object "广告" while it shows, else null.
  SceneObject* overlay() const;

  /// As the viewer closing the advert (the button "关闭"); nothing while none shows.
  void Close();
  /// As the viewer pressing the advert's picture.
  void Click();
  /// Moves the provider's clock by `seconds` of real time: loads finish, the countdown runs.
  /// The hidden object calls it every frame.
  void Advance(double seconds);

 private:
  struct Placement {
    bool loading = false;
    bool ready = false;
    bool willFail = false;
    double secondsToLoad = 0;
  };
  struct Showing {
    std::string placementId;
    double secondsLeft = 0;
    bool rewarded = false;
    Ref<SceneObject> overlay;
    Ref<Text> countdown;
    Ref<Image> progress;
  };

  void EnsureClock();
  void BuildOverlay();
  void ShowCountdown();
  AdEvent Event(const std::string& placementId, AdInfo info = {}) const;
  void Verbose(const std::string& line) const;

  bool started_ = false;
  bool verbose_ = false;
  std::string appId_;
  std::map<std::string, Placement> placements_;
  Showing showing_;
  bool isShowing_ = false;
  Counts counts_;
  Ref<SceneObject> clock_;
};

}
