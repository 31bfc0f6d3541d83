#pragma once
// Routines: the game's timed sequences, written as C++20 coroutines.
//
//   Routine LevelManager::EndLevelCo() {
//     co_await WaitForSeconds{waitToShowEndScreen};
//     UIController::instance->endScreen->SetActive(true);
//   }
//   StartRoutine(EndLevelCo());
//
// A routine runs at once up to its first wait, then resumes in the routine phase of the frame
// in which its wait is over. It belongs to a component and stops when that component's object
// is deactivated or destroyed.

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace ember {

class Component;

/// Shared completion state of something that finishes on a later frame (a scene load, a
/// resource load, an HTTP request). `done` may be set by a worker thread, after it has written
/// the result: a routine that sees it true on the main thread also sees that result.
struct AsyncState {
  std::atomic<bool> done{false};
  float progress = 0.0f;
  /// Scene loads: while false, a prepared scene waits before it replaces the current one.
  bool allowSceneActivation = true;
};

class AsyncOp {
 public:
  AsyncOp() : state_(std::make_shared<AsyncState>()) {}
  explicit AsyncOp(std::shared_ptr<AsyncState> state) : state_(std::move(state)) {}
  bool isDone() const { return state_->done; }
  float progress() const { return state_->progress; }
  void SetAllowSceneActivation(bool allow) { state_->allowSceneActivation = allow; }
  const std::shared_ptr<AsyncState>& state() const { return state_; }

 private:
  std::shared_ptr<AsyncState> state_;
};

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, NextFrame, Scaled, Realtime, Condition };
  Kind kind = Kind::None;
  double remaining = 0.0;  // seconds, for Scaled and Realtime
  std::function<bool()> condition;
  std::int64_t frame = 0;  // the frame the wait began in; it is first tested in the next one
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Identifies a started routine, for StopRoutine. Id 0 is none.
struct RoutineHandle {
  unsigned long long id = 0;
  explicit operator bool() const { return id != 0; }
};

/// Waits `seconds` of scaled time: no time passes while the time scale is 0.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Kind::Scaled, seconds, {}, Time::frameCount};
  }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Kind::Realtime, seconds, {}, Time::frameCount};
  }
  void await_resume() const noexcept {}
};

/// Waits until `condition` is true, testing it once per frame.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = {RoutineWait::Kind::Condition, 0, condition, Time::frameCount};
  }
  void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Kind::NextFrame, 0, {}, Time::frameCount};
  }
  void await_resume() const noexcept {}
};

/// `co_await op` waits for an asynchronous operation.
inline WaitUntil operator co_await(const AsyncOp& op) {
  auto state = op.state();
  return WaitUntil{[state] { return state->done.load(); }};
}

/// Starts `routine` owned by `owner`: it runs at once to its first wait.
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(RoutineHandle handle);
void StopAllRoutines(Component& owner);

}
