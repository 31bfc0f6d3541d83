#pragma once
// Network time: the current time read from the Date header of the time server's response (the
// setting "timeServer"), as Unix seconds in 64 bits whatever the device's time zone, and the
// offline reward worked out from it. Lives on a hidden object that survives scene loads.
//
// One fetch at a time: GetWebTime starts a fetch when none is waiting and stops the waiting one
// otherwise (its callback is then never called). A fetch that fails still calls back, with the
// failure, and leaves NetWorkTime idle, so the next GetWebTime fetches again.

#include <date/date.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/Routine.h"
#include "ui/singletonMono.h"

/// The outcome of one fetch of the network time.
struct WebTime {
  enum class Status {
    Ok,             ///< `seconds` holds the network time.
    NetworkFailed,  ///< No response (refused address, no connection, timeout, error status).
    NoDate,         ///< The response had no Date header, or an empty one.
    BadDate,        ///< The Date header could not be read as a date.
  };
  Status status = Status::NetworkFailed;
  /// Unix seconds (since 1970-01-01 00:00:00 UTC) when Ok, else 0.
  std::int64_t seconds = 0;

  bool ok() const { return status == Status::Ok; }
};

/// The offline computation for one network time.
struct OfflineReward {
  bool ok = false;  ///< False when the network time could not be had: nothing is due.
  std::int64_t networkTime = 0;
  std::int64_t hours = 0;  ///< Whole hours since "lastLoginTime"; 0 without one or when negative.
  std::int64_t gold = 0;   ///< goldReward per hour.
};

class NetWorkTime : public singletonMono<NetWorkTime> {
 public:
  /// Gold paid per whole offline hour.
  int goldReward = 100;

  using Callback = std::function<void(const WebTime&)>;

  /// Starts a fetch that calls `callback` once with its outcome, or, while one waits, stops that
  /// one without a call (see the top of this file). A refused address calls back at once.
  void GetWebTime(Callback callback);
  /// The fetch itself, as a routine of this component (GetWebTime starts it).
  ember::Routine GetCoroutineWebTime(Callback callback);
  /// True while a fetch waits.
  bool fetching() const { return !isCoroutineFinished; }

  /// Fetches the network time and calls `done` with the offline computation for it.
  void offLine(std::function<void(const OfflineReward&)> done);
  /// The offline computation for network time `seconds`: hours since the preference
  /// "lastLoginTime" and the gold due, logged. Changes nothing.
  OfflineReward OfflineFor(std::int64_t seconds) const;

  /// A date header (the GMT form "Mon, 01 Jan 2024 00:00:00 GMT", or one with a numeric offset
  /// such as "+08:00") as the wall-clock time in China (UTC+8). kSmallestDate, with an error in
  /// the log, when it cannot be read.
  static date::local_seconds FormattingChina(std::string_view gmt);
  /// The smallest date (year 1, 1 January, 00:00:00): FormattingChina's failure.
  static constexpr date::local_seconds kSmallestDate{date::local_days{date::year{1} / 1 / 1}};
  /// A wall-clock time in China as Unix seconds.
  static std::int64_t ChinaToUnix(date::local_seconds china);

 private:
  void Finish(const Callback& callback, const WebTime& outcome);

  ember::RoutineHandle myCoroutine;
  bool isCoroutineFinished = true;
};
