#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace Platform {

class Component;
class Runtime;
class RoutineScheduler;
struct RoutineState;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, Until, EndOfFrame, Routine };
    Kind kind = Kind::None;
    double until = 0.0;  // game or real time
    int frame = 0;       // frame of the suspension (next frame) or the end of frame to resume at
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> other;
};

// A resumable routine: a coroutine returning Routine. It runs on a component and is stepped by
// the frame loop; it ends when its component's object is deactivated or destroyed, or when it
// is stopped, and a stopped routine never resumes. A disabled component's routines go on.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;

        // `co_await SubRoutine()` starts it on the same component and waits for its end.
        struct SubAwaiter {
            std::shared_ptr<RoutineState> child;
            bool await_ready() const noexcept;
            bool await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() const noexcept {}
        };
        SubAwaiter await_transform(Routine&& sub);
        template <class A>
        A&& await_transform(A&& a) noexcept {
            return std::forward<A>(a);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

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
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// The caller's view of a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    explicit operator bool() const { return static_cast<bool>(state_); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }
    const std::shared_ptr<RoutineState>& State() const { return state_; }

    // `co_await handle` waits until that routine has ended.
    bool await_ready() const noexcept { return IsDone(); }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits. Seconds are counted from the suspension.
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitForSeconds(float seconds);          // scaled game time
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);  // real time
detail::WaitAwaiter WaitForEndOfFrame();
namespace detail {
detail::WaitAwaiter MakeUntil(std::function<bool()> condition);
// g++ 12 destroys temporaries made for the arguments of a co_await expression twice, so a
// condition that owns anything must be a named local, not a temporary.
template <class F>
constexpr bool SafeAwaitArgument = !std::is_rvalue_reference_v<F&&> || std::is_trivially_destructible_v<std::decay_t<F>>;
}  // namespace detail
template <class F>
detail::WaitAwaiter WaitUntil(F&& condition) {
    static_assert(detail::SafeAwaitArgument<F>,
                  "pass a condition that owns resources as a named local: the compiler destroys such "
                  "temporaries twice inside co_await");
    return detail::MakeUntil(std::function<bool()>(std::forward<F>(condition)));
}
template <class F>
detail::WaitAwaiter WaitWhile(F&& condition) {
    static_assert(detail::SafeAwaitArgument<F>, "pass a condition that owns resources as a named local");
    return detail::MakeUntil([c = std::function<bool()>(std::forward<F>(condition))] { return !c(); });
}
// Any shared operation with IsDone(), such as an asynchronous scene load; pass a named handle.
template <class P>
    requires requires(const P& op) {
        { op->IsDone() } -> std::convertible_to<bool>;
    }
detail::WaitAwaiter WaitFor(P& op) {
    return detail::MakeUntil([op] { return op->IsDone(); });
}

// Routines on components.
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(Component& owner);

// The runtime's routines; it steps them at the frame's waits and at the end of the frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& rt);
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineState& state);
    void StopAll(const Component& owner);
    std::size_t RunningCount() const;
    std::shared_ptr<RoutineState> StartChild(RoutineState& parent, Routine routine);

private:
    void Step(bool endOfFrame);
    void Resume(const std::shared_ptr<RoutineState>& s);
    bool ShouldEnd(const RoutineState& s) const;
    void Finish(RoutineState& s);
    void Sweep();

    Runtime& rt_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    bool inEndOfFrame_ = false;
    int depth_ = 0;
};

struct RoutineState {
    Routine::Handle handle;
    Ref<Component> owner;
    unsigned deactivationsAtStart = 0;
    bool done = false;
    bool stopRequested = false;
    bool running = false;
    RoutineScheduler* scheduler = nullptr;
    ~RoutineState() {
        if (handle) handle.destroy();
    }
};

}  // namespace Platform
