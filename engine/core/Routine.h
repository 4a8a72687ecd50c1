// Resumable routines: a component's C++20 coroutine that waits a frame or some seconds.
//
//   Routine Blink() { while (true) { eyes->SetActive(false); co_await WaitSeconds{0.1f}; ... } }
//   StartRoutine(Blink());
//
// The world resumes waiting routines once per frame, after the delayed calls. A routine that
// throws is ended there and logged; the frame goes on.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace fw {

/// What a routine is waiting for.
struct RoutineWait {
  enum class Kind { Frame, Seconds, RealSeconds } kind = Kind::Frame;
  float seconds = 0;
};

/// Wait until the next frame.
struct WaitFrame {};
/// Wait some seconds of scaled game time.
struct WaitSeconds {
  float seconds;
};
/// Wait some seconds of unscaled time.
struct WaitRealSeconds {
  float seconds;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::suspend_always await_transform(WaitFrame) {
      wait = {RoutineWait::Kind::Frame, 0};
      return {};
    }
    std::suspend_always await_transform(WaitSeconds w) {
      wait = {RoutineWait::Kind::Seconds, w.seconds};
      return {};
    }
    std::suspend_always await_transform(WaitRealSeconds w) {
      wait = {RoutineWait::Kind::RealSeconds, w.seconds};
      return {};
    }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool done() const { return !handle_ || handle_.done(); }
  /// Runs until the next wait; rethrows what the routine threw.
  void Resume() {
    handle_.resume();
    if (auto e = handle_.promise().error) {
      handle_.promise().error = nullptr;
      std::rethrow_exception(e);
    }
  }
  const RoutineWait& wait() const { return handle_.promise().wait; }

 private:
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace fw
