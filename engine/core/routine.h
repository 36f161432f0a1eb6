#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineEntry;

/// A timed routine: a C++20 coroutine that waits across frames. Write it as a function returning
/// `Routine` that uses `co_await nextFrame()`, `co_await seconds(t)`, `co_await endOfFrame()`,
/// `co_await until(pred)`, `co_await generation(job)` or `co_await anotherRoutine()`, and hand it
/// to `startRoutine`. It does nothing until started.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, nullptr); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    /// Awaiting a routine runs it inside the caller's slot; the caller goes on when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }

  private:
    Handle handle_;
};

/// What a suspended routine is waiting for.
enum class WaitKind : std::uint8_t { NextFrame, Seconds, EndOfFrame, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::NextFrame;
    float seconds = 0.0f;
    std::function<bool()> predicate;
};

/// Awaitable for one of the waits above.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Resume on the next frame.
inline WaitAwaiter nextFrame() {
    return {{WaitKind::NextFrame, 0.0f, {}}};
}
/// Resume in the first frame at or after now + `t` game seconds (never this frame, even for 0).
inline WaitAwaiter seconds(float t) {
    return {{WaitKind::Seconds, t, {}}};
}
/// Resume after this frame's render, at its very end.
inline WaitAwaiter endOfFrame() {
    return {{WaitKind::EndOfFrame, 0.0f, {}}};
}
/// Resume in the first later frame (checked after update) where `predicate` is true.
inline WaitAwaiter until(std::function<bool()> predicate) {
    return {{WaitKind::Until, 0.0f, std::move(predicate)}};
}
/// Resume once a background job (anything with `isDone()`) is finished.
template <class Job>
WaitAwaiter generation(std::shared_ptr<Job> job) {
    return until([job = std::move(job)] { return job->isDone(); });
}

using RoutineId = std::uint64_t;

/// Starts `routine` as a timed routine of `owner`: it runs now up to its first wait. Returns 0
/// (and drops the routine) when the owner's object is not active in the hierarchy.
RoutineId startRoutine(Component& owner, Routine routine, std::string name = {});
/// Stops every routine of `owner` started under `name`.
void stopRoutine(Component& owner, const std::string& name);
void stopRoutine(Component& owner, RoutineId id);
void stopAllRoutines(Component& owner);

}  // namespace engine
