#pragma once
// Timed routines as C++20 coroutines:
//     Routine Waitforfire() { co_await wait_seconds(3.0f); Fire_Rate = true; }
//     start_routine(Waitforfire());
// start_routine runs the body at once up to its first co_await. A routine resumes in the
// scheduler's step of the frame, and stops when its object is deactivated or destroyed.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Compat.h"

namespace sk {

class Component;

class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;
        std::uint32_t epoch = 0;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // the game logic never throws
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// co_await wait_seconds(t): resume once t seconds of scaled time have passed (always suspends).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// co_await next_frame(): resume in the next frame, also while time is stopped.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double seconds) { return WaitSeconds{seconds}; }
inline NextFrame next_frame() { return NextFrame{}; }

}  // namespace sk
