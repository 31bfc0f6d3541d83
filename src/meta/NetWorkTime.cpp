/*
 * Takes the current time from the Date header of an HTTP response and works out the reward for the
 * time spent away. offLine calls GetWebTime, which starts the routine GetCoroutineWebTime; that
 * sends the request, parses the header and hands the outcome to the callback through Finish.
 * isCoroutineFinished and myCoroutine tell whether a request is under way, and Finish resets both
 * on each way out of the routine. The time is held as China local time for the log and turned back
 * into Unix seconds for the callback.
 */
#include "meta/NetWorkTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/storage/Storage.h"

using namespace ember;
using namespace std::chrono_literals;

EMBER_COMPONENT(NetWorkTime);

namespace {

constexpr auto kChinaOffset = 8h;

// Empty when no content is current, or when the setting is absent or not a string.
std::string TimeServer() {
  const Content* content = Content::Current();
  if (!content) return {};
  auto it = content->settings().find("timeServer");
  return it != content->settings().end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Parses all of `text` by `format` (English names, no local conventions) as a UTC instant.
bool ParseUtc(const std::string& text, const char* format, date::sys_seconds& out) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> date::parse(format, out);
  // The whole text must be used up, so a format that matches only its beginning is refused. fail()
  // is asked first because peek() at the end of the stream can itself set the fail bit.
  return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

}

// Works as a switch: a call made while a request is under way stops it and starts no other, and
// neither call's callback is run.
void NetWorkTime::GetWebTime(Callback callback) {
  if (isCoroutineFinished) {
    // Marked before the start: a refused address finishes inside StartRoutine.
    isCoroutineFinished = false;
    RoutineHandle started = StartRoutine(*this, GetCoroutineWebTime(std::move(callback)));
    // If the routine has already finished, Finish has cleared myCoroutine, and storing the handle
    // now would leave a stale one.
    if (!isCoroutineFinished) myCoroutine = started;
  } else {
    // Stopping the routine destroys its request, which cancels the transfer.
    StopRoutine(myCoroutine);
    myCoroutine = {};
    isCoroutineFinished = true;
  }
}

// The state is reset before the callback runs, so a GetWebTime call made from inside it starts a
// request instead of stopping one.
void NetWorkTime::Finish(const Callback& callback, const WebTime& outcome) {
  isCoroutineFinished = true;
  myCoroutine = {};
  if (callback) callback(outcome);
}

Routine NetWorkTime::GetCoroutineWebTime(Callback callback) {
  const std::string url = TimeServer();
  Log::Info("开始获取服务器时间... 获取地址是: " + url);
  HttpRequest request = Http::Get(url);
  co_await request.op();
  const HttpResponse& response = request.response();
  if (!response.ok()) {
    Log::Warning(
        fmt::format("NetWorkTime: no time from {}: {} ({})", url, ToString(response.status), response.error));
    Finish(callback, {WebTime::Status::NetworkFailed});
    co_return;
  }
  const std::string* value = response.Header("DATE");
  if (!value || value->empty()) {
    Log::Error("没有获取到key为DATE对应的Value值...");
    Finish(callback, {WebTime::Status::NoDate});
    co_return;
  }
  const date::local_seconds china = FormattingChina(*value);
  if (china == kSmallestDate) {
    Finish(callback, {WebTime::Status::BadDate});
    co_return;
  }
  Log::Info(fmt::format("{} ，转换后的网络时间：{}", *value, date::format("%F %T", china)));
  const std::int64_t seconds = ChinaToUnix(china);
  Finish(callback, {WebTime::Status::Ok, seconds});
  Log::Info(fmt::format("网络时间转时间戳：{}", seconds));
}

date::local_seconds NetWorkTime::FormattingChina(std::string_view gmt) {
  std::string text(gmt);
  std::vector<const char*> formats;
  if (text.find("+0") != std::string::npos) {
    // With GMT taken out, "10:00:00 GMT+0800" becomes "10:00:00 +0800", which the offset formats
    // can read.
    for (std::size_t at; (at = text.find("GMT")) != std::string::npos;) text.erase(at, 3);
    formats = {"%a, %d %b %Y %H:%M:%S %Ez", "%a, %d %b %Y %H:%M:%S %z"};  // +08:00 or +0800
  }
  if (Upper(text).find("GMT") != std::string::npos) formats = {"%a, %d %b %Y %H:%M:%S GMT"};
  if (formats.empty())  // any other offset, or an ISO 8601 time with its zone
    formats = {"%a, %d %b %Y %H:%M:%S %Ez", "%a, %d %b %Y %H:%M:%S %z", "%Y-%m-%dT%H:%M:%S%Ez",
               "%Y-%m-%dT%H:%M:%SZ"};
  for (const char* format : formats) {
    date::sys_seconds utc;
    // "Tue, 14 Nov 2023 22:13:20 GMT" gives 2023-11-15 06:13:20 here; ChinaToUnix takes the same
    // eight hours off and gets 1700000000.
    if (ParseUtc(text, format, utc)) return date::local_seconds{utc.time_since_epoch()} + kChinaOffset;
  }
  Log::Info(fmt::format("NetWorkTime: \"{}\" is not a date in a known form", gmt));
  Log::Error("时间转换错误...");
  return kSmallestDate;
}

std::int64_t NetWorkTime::ChinaToUnix(date::local_seconds china) {
  return (china.time_since_epoch() - kChinaOffset).count();
}

OfflineReward NetWorkTime::OfflineFor(std::int64_t seconds) const {
  OfflineReward reward{true, seconds};
  // A first visit has no stored time: it has been away for no time, not since 1970.
  const LoadStatus stored = Prefs::HasKey("lastLoginTime");
  const std::int64_t lastLoginTime = stored == LoadStatus::Ok ? Prefs::GetInt64("lastLoginTime", 0) : 0;
  Log::Info(fmt::format("0-------0--{}", lastLoginTime));
  if (stored == LoadStatus::Ok && seconds > lastLoginTime)  // a clock set back is no absence
    // In unsigned arithmetic: the difference of two 64-bit times may not fit a signed one.
    reward.hours = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(seconds) - static_cast<std::uint64_t>(lastLoginTime)) / 3600);
  // Only whole hours count: 9000 seconds away make 2 hours, so a goldReward of 50 gives 100.
  reward.gold = static_cast<std::int64_t>(goldReward) * reward.hours;
  Log::Info(fmt::format("您离线了{}小时，获得了{}金币的奖励！", reward.hours, reward.gold));
  return reward;
}

// When no time could be had, done still runs, with a default OfflineReward.
void NetWorkTime::offLine(std::function<void(const OfflineReward&)> done) {
  GetWebTime([this, done = std::move(done)](const WebTime& time) {
    OfflineReward reward = time.ok() ? OfflineFor(time.seconds) : OfflineReward{};
    if (done) done(reward);
  });
}
