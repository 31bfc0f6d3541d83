/*
 * Turns calls and elapsed seconds into advert events, from one small record per placement and one
 * for the advert on screen. Start has to come first; Load then arms a timer, Advance runs it down
 * and marks the placement ready, and Show uses that readiness up. The hidden clock object, made at
 * the first accepted Load or Show, drives Advance. The overlay's buttons also find the service
 * through the clock's component, so clearing its pointer cuts off both.
 */
#include "platform/services/SimulatedAdService.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Keyboard.h"
#include "platform/ui/UI.h"

namespace ember {

namespace {

// The hidden object's component: the provider's clock, and Escape while an advert shows. Late
// in the frame, so that every Update of the frame has seen the advert still on screen and left
// the Escape key to it.
class SimulatedAdClock : public Component {
 public:
  explicit SimulatedAdClock(SimulatedAdService* service) : service(service) {}
  /// Cleared when the provider goes before its object.
  SimulatedAdService* service;

  void Update() override {
    if (service) service->Advance(Time::unscaledDeltaTime);
  }
  void LateUpdate() override {
    if (service && service->IsShowing() && Keyboard::GetKeyDown(Key::Escape)) service->Close();
  }
};

// Maps channels of 0 to 255 onto 0 to 1, so 51 becomes 0.2. Nothing is clamped.
constexpr Color Rgba(int r, int g, int b, int a = 255) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// A child laid out by anchors (see RectTransform): the same rectangle at every screen size.
SceneObject& Part(SceneObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                  glm::vec2 position, glm::vec2 size) {
  SceneObject& part = SceneObject::Create(name, &parent.transform());
  auto& rect = part.AddComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return part;
}

// With the anchors on the parent's corners, sizeDelta is the difference from the parent's size: an
// inset of 12 gives -24, which is 12 units off each side.
SceneObject& Fill(SceneObject& parent, const char* name, float inset = 0.0f) {
  return Part(parent, name, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
}

Text& Label(SceneObject& object, const char* text, int size, Color color,
            FontStyle style = FontStyle::Normal) {
  auto& label = object.AddComponent<Text>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.fontStyle = style;
  label.alignment = TextAnchor::MiddleCenter;
  return label;
}

Image& Panel(SceneObject& object, Color color) {
  auto& image = object.AddComponent<Image>();
  image.color = color;
  return image;
}

}

SimulatedAdService::SimulatedAdService(SimulatedAdOptions options) : options(options) {}

SimulatedAdService::~SimulatedAdService() {
  // At the process's end the engine (and every object) has gone already.
  if (!Engine::Exists()) return;
  // The pointer is cleared before the object is destroyed, because the clock and the button
  // listeners test it before they call in. From here on neither reaches this service.
  if (SceneObject* clock = clock_.get()) {
    if (auto* c = clock->GetComponent<SimulatedAdClock>()) c->service = nullptr;
    Destroy(*clock);
  }
  if (SceneObject* overlay = showing_.overlay.get()) {
    overlay->SetActive(false);
    Destroy(*overlay);
  }
}

void SimulatedAdService::Start(const std::string& appId, const std::string& /*appKey*/) {
  started_ = true;
  appId_ = appId;
  Verbose("started for the application " + appId);
}

void SimulatedAdService::Load(const std::string& placementId, const AdInfo& /*extras*/) {
  // Refused before the map is touched, so no placement entry appears; loadsFailed rises while
  // loadsRequested does not.
  if (!started_) {
    AdEvent failed = Event(placementId);
    failed.errorCode = kNotStarted;
    failed.errorMessage = "the advert service has not been started";
    ++counts_.loadsFailed;
    loadFailed.Send(failed);
    return;
  }
  Placement& placement = placements_[placementId];
  // A repeated Load neither restarts the timer nor sends an event. A placement that is ready
  // already may load again, and stays ready meanwhile, even if that load fails.
  if (placement.loading) {
    Verbose("a load for " + placementId + " is under way already");
    return;
  }
  placement.loading = true;
  // Delay and outcome are fixed here, so later changes to the options touch only later loads. A
  // negative delay counts as 0, and the result still comes from Advance, not from inside this
  // call.
  placement.secondsToLoad = std::max(0.0, options.loadDelaySeconds);
  placement.willFail = options.failLoads;
  ++counts_.loadsRequested;
  Verbose("loading an advert for " + placementId);
  EnsureClock();
}

bool SimulatedAdService::IsReady(const std::string& placementId) const {
  auto it = placements_.find(placementId);
  return it != placements_.end() && it->second.ready;
}

bool SimulatedAdService::IsLoading(const std::string& placementId) const {
  auto it = placements_.find(placementId);
  return it != placements_.end() && it->second.loading;
}

bool SimulatedAdService::IsShowing() const {
  // An engine that went (a test's) takes the overlay with it.
  return isShowing_ && showing_.overlay;
}

// The last step may overshoot: 0.01 left minus a frame of 0.016 is below zero, hence the clamp.
double SimulatedAdService::secondsLeft() const {
  return IsShowing() ? std::max(0.0, showing_.secondsLeft) : 0.0;
}

SceneObject* SimulatedAdService::overlay() const {
  return IsShowing() ? showing_.overlay.get() : nullptr;
}

void SimulatedAdService::Show(const std::string& placementId) {
  AdEvent event = Event(placementId);
  // A refusal leaves the advert on screen and the placement's readiness as they were. When both
  // reasons apply, kAlreadyShowing is the one reported.
  if (IsShowing() || !IsReady(placementId)) {
    event.errorCode = IsShowing() ? kAlreadyShowing : kNotReady;
    event.errorMessage = IsShowing() ? "another advert is showing" : "no advert is ready for this placement";
    playFailed.Send(event);
    return;
  }
  placements_[placementId].ready = false;  // an advert is shown once
  ++counts_.shows;
  // A fresh record, so that the last advert's rewarded flag does not carry over.
  showing_ = {};
  showing_.placementId = placementId;
  showing_.secondsLeft = std::max(0.0, options.countdownSeconds);
  isShowing_ = true;
  // The order matters: BuildOverlay takes the clock's component for its buttons, which would do
  // nothing without it, and ShowCountdown writes to the text and bar that BuildOverlay has just
  // stored.
  EnsureClock();
  BuildOverlay();
  ShowCountdown();
  Verbose("showing an advert for " + placementId);
  playbackStarted.Send(Event(placementId, {{"showId", std::to_string(counts_.shows)}}));
}

void SimulatedAdService::Close() {
  if (!IsShowing()) return;
  SceneObject& overlay = *showing_.overlay;
  overlay.SetActive(false);  // gone from this frame's picture already
  Destroy(overlay);
  isShowing_ = false;
  ++counts_.closes;
  // Both values are copied out because the reset below wipes them. The event goes last, so that a
  // handler finds nothing showing and may call Show again.
  const std::string placementId = showing_.placementId;
  const bool rewarded = showing_.rewarded;
  showing_ = {};
  Verbose("closed the advert for " + placementId);
  closed.Send(Event(placementId, {{"rewarded", rewarded ? "true" : "false"}}));
}

// Only reports the press: the advert stays open and its countdown runs on.
void SimulatedAdService::Click() {
  if (!IsShowing()) return;
  clicked.Send(Event(showing_.placementId));
}

void SimulatedAdService::Advance(double seconds) {
  seconds = std::max(0.0, seconds);
  // State first, notifications after: a handler may load or show again.
  std::vector<AdEvent> done, failed;
  for (auto& [id, placement] : placements_) {
    if (!placement.loading) continue;
    // With a delay of 1 second and steps of 0.4, the load finishes in the third call, at -0.2; the
    // overshoot is dropped.
    placement.secondsToLoad -= seconds;
    if (placement.secondsToLoad > 0) continue;
    placement.loading = false;
    if (placement.willFail) {
      AdEvent event = Event(id);
      event.errorCode = kNoFill;
      event.errorMessage = "no advert to show (simulated failure)";
      ++counts_.loadsFailed;
      failed.push_back(std::move(event));
    } else {
      placement.ready = true;
      done.push_back(Event(id));
    }
  }
  // Successes go out before failures, each group in the order of the placement ids, since the map
  // is sorted.
  for (const AdEvent& event : done) loaded.Send(event);
  for (const AdEvent& event : failed) loadFailed.Send(event);

  // Asked only after the handlers have run, as one of them may have shown or closed an advert. The
  // rewarded test keeps the reward to one per advert.
  if (!IsShowing() || showing_.rewarded) return;
  showing_.secondsLeft -= seconds;
  if (showing_.secondsLeft <= 0) {
    showing_.rewarded = true;
    ++counts_.rewards;
    ShowCountdown();
    // A copy, because a rewardEarned handler may close the advert and so empty showing_, while
    // playbackEnded still needs the id.
    const std::string placementId = showing_.placementId;
    rewardEarned.Send(Event(placementId, {{"reward", "1"}}));
    playbackEnded.Send(Event(placementId));
  } else {
    ShowCountdown();
  }
}

void SimulatedAdService::EnsureClock() {
  // The reference turns empty when its object has gone, for instance with an engine that was torn
  // down; the next Load or Show then makes a new clock.
  if (clock_) return;
  SceneObject& clock = SceneObject::Create("SimulatedAdService");
  clock.AddComponent<SimulatedAdClock>(this);
  KeepAcrossScenes(clock);
  clock_ = &clock;
}

// With 5 seconds in total and 3.2 left, the text says 4 and the bar stands at 1 - 3.2 / 5 = 0.36.
// Rounding up keeps the text from reaching 0 while time remains. A total of 0 gives a full bar
// instead of a division by zero.
void SimulatedAdService::ShowCountdown() {
  const double total = std::max(0.0, options.countdownSeconds);
  if (Text* text = showing_.countdown.get()) {
    if (showing_.rewarded)
      text->SetText("已获得奖励，可以关闭");
    else
      text->SetText(fmt::format("{} 秒后可获得奖励", static_cast<int>(std::ceil(showing_.secondsLeft))));
  }
  if (Image* bar = showing_.progress.get())
    bar->SetFillAmount(
        showing_.rewarded || total <= 0 ? 1.0f : static_cast<float>(1.0 - showing_.secondsLeft / total));
}

void SimulatedAdService::BuildOverlay() {
  // Laid out on the portrait reference of 1080 x 1920 canvas units, scaled to the screen.
  SceneObject& root = SceneObject::Create("广告");
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  auto& scaler = root.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {1080.0f, 1920.0f};
  scaler.matchWidthOrHeight = 0.5f;
  root.AddComponent<CanvasRaycaster>();
  root.AddComponent<NavigationScope>();  // the keys move the focus among the advert's buttons
  KeepAcrossScenes(root);
  // The listeners hold this reference rather than `this`, so a press can find out that the
  // component has gone or that the service has let go of it.
  Ref<SimulatedAdClock> clock(clock_ ? clock_->GetComponent<SimulatedAdClock>() : nullptr);

  // Covers everything below and takes every press that misses the buttons.
  Panel(Fill(root, "背景"), Rgba(6, 4, 10));

  // The width is the full canvas less 600, which keeps the title clear of the close button on the
  // same row.
  SceneObject& title = Part(root, "标题", {0, 1}, {1, 1}, {0, -170}, {-600, 130});
  Label(title, "广告", 80, Rgba(255, 179, 71), FontStyle::Bold);

  SceneObject& close = Part(root, "关闭", {1, 1}, {1, 1}, {-160, -170}, {240, 120});
  Panel(close, Rgba(92, 64, 52));
  close.AddComponent<Button>().onClick.AddListener([clock] {
    if (clock && clock->service) clock->service->Close();
  });
  Label(Fill(close, "文字"), "关闭", 56, Rgba(255, 243, 224));

  // The advert's picture: a framed stand-in, pressable as an advert is.
  SceneObject& picture = Part(root, "画面", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {920, 1180});
  Panel(picture, Rgba(200, 132, 60));
  picture.AddComponent<Button>().onClick.AddListener([clock] {
    if (clock && clock->service) clock->service->Click();
  });
  // The inset leaves a border of 12 units of the picture's own colour: the frame.
  SceneObject& face = Fill(picture, "内容", 12);
  // Lets presses through to the picture behind, which carries the Button. The track and the bar do
  // the same.
  Panel(face, Rgba(40, 22, 52)).raycastTarget = false;
  Label(Part(face, "名称", {0, 1}, {1, 1}, {0, -330}, {-80, 160}), "模拟广告", 110, Rgba(255, 210, 150),
        FontStyle::Bold);
  Label(Part(face, "说明", {0, 0.5f}, {1, 0.5f}, {0, 20}, {-120, 220}),
        "这是一段模拟的激励视频，\n看完即可获得奖励", 48, Rgba(240, 228, 255));
  Label(Part(face, "了解更多", {0, 0}, {1, 0}, {0, 190}, {-80, 70}), "点击画面了解更多", 36,
        Rgba(180, 160, 200));
  SceneObject& track = Part(face, "进度", {0, 0}, {1, 0}, {0, 70}, {-120, 28});
  Panel(track, Rgba(80, 60, 90)).raycastTarget = false;
  Image& fill = Panel(Fill(track, "已播放"), Rgba(255, 179, 71));
  fill.raycastTarget = false;
  fill.imageType = Image::Type::Filled;
  fill.fillMethod = Image::FillMethod::Horizontal;
  fill.SetFillAmount(0.0f);

  SceneObject& countdown = Part(root, "倒计时", {0, 0}, {1, 0}, {0, 170}, {-120, 110});
  Text& text = Label(countdown, "", 56, Rgba(255, 243, 224));

  // IsShowing() turns true only with this line, as it needs a live overlay besides the flag set in
  // Show.
  showing_.overlay = &root;
  showing_.countdown = &text;
  showing_.progress = &fill;
}

// Takes `info` by value, so the common entries go into the event's own map. The error fields are
// left for the failure paths to fill in.
AdEvent SimulatedAdService::Event(const std::string& placementId, AdInfo info) const {
  AdEvent event;
  event.placementId = placementId;
  info.emplace("placementId", placementId);
  info.emplace("network", "simulated");
  event.info = std::move(info);
  return event;
}

void SimulatedAdService::Verbose(const std::string& line) const {
  if (verbose_) Log::Debug("simulated adverts: " + line);
}

}
