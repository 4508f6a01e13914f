/*
 * Runs coroutines as routines owned by components. A co_await stores a RoutineWait in the
 * coroutine's promise and suspends; the scheduler's two passes per frame read that wait and resume
 * the routines that are ready. Start runs the first step at once, and both it and the passes go
 * through Resume, which also handles errors, stops and the end of the body. Ended routines stay in
 * the list, marked done, until the sweep after the end-of-frame pass.
 */
#include "platform/Routine.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace Platform {

// ---------------------------------------------------------------- awaiters

bool detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    // The awaiter only leaves its wait in the promise; returning true keeps the coroutine
    // suspended, and Step reads the wait later.
    h.promise().wait = std::move(wait);
    return true;
}

namespace {
RoutineWait MakeWait(RoutineWait::Kind kind) {
    RoutineWait w;
    w.kind = kind;
    return w;
}
}  // namespace

detail::WaitAwaiter NextFrame() {
    auto w = MakeWait(RoutineWait::Kind::NextFrame);
    w.frame = Time::FrameCount();
    return {std::move(w)};
}

detail::WaitAwaiter WaitForSeconds(float seconds) {
    auto w = MakeWait(RoutineWait::Kind::ScaledSeconds);
    // At game time 10, a wait of 2.5 is over in the first pass at 12.5 or later. Even 0 seconds
    // waits for a later frame, as Step also compares the frame.
    w.until = Time::GameTimeAsDouble() + seconds;
    w.frame = Time::FrameCount();
    return {std::move(w)};
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    auto w = MakeWait(RoutineWait::Kind::RealSeconds);
    w.until = Time::RealtimeSinceStartupAsDouble() + seconds;
    w.frame = Time::FrameCount();
    return {std::move(w)};
}

detail::WaitAwaiter detail::MakeUntil(std::function<bool()> condition) {
    auto w = MakeWait(RoutineWait::Kind::Until);
    w.condition = std::move(condition);
    return {std::move(w)};
}

detail::WaitAwaiter WaitForEndOfFrame() { return {MakeWait(RoutineWait::Kind::EndOfFrame)}; }

bool RoutineHandle::IsRunning() const { return state_ && !state_->done; }

bool RoutineHandle::await_suspend(Routine::Handle h) noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Routine;
    // Sharing the state keeps it readable after the awaited routine has ended and been swept.
    w.other = state_;
    h.promise().wait = std::move(w);
    return true;
}

// StartChild has already run the child's first step, so a child that ended in it, or could not be
// started, lets the parent go on without suspending.
bool Routine::promise_type::SubAwaiter::await_ready() const noexcept { return !child || child->done; }

bool Routine::promise_type::SubAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Routine;
    w.other = child;
    h.promise().wait = std::move(w);
    return true;
}

Routine::promise_type::SubAwaiter Routine::promise_type::await_transform(Routine&& sub) {
    if (!state || !state->scheduler) return {nullptr};
    return {state->scheduler->StartChild(*state, std::move(sub))};
}

// ---------------------------------------------------------------- free functions

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    return Runtime::Get().Service<RoutineScheduler>().Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
    // The scheduler pointer is null once the scheduler is gone, so a handle that outlives it does
    // nothing here.
    if (handle.State() && handle.State()->scheduler) handle.State()->scheduler->Stop(*handle.State());
}

void StopAllRoutines(Component& owner) { Runtime::Get().Service<RoutineScheduler>().StopAll(owner); }

// ---------------------------------------------------------------- scheduler

RoutineScheduler::RoutineScheduler(Runtime& rt) : rt_(rt) {
    rt_.AddStageHandler(FrameStage::AfterFrameHooks, [this] { Step(false); });
    rt_.AddStageHandler(FrameStage::EndOfFrame, [this] { Step(true); });
}

RoutineScheduler::~RoutineScheduler() {
    // Handles held elsewhere can outlive the scheduler; they must read as ended and no longer
    // point to it.
    for (auto& s : routines_) {
        s->done = true;
        s->scheduler = nullptr;
    }
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    // From here the coroutine frame belongs to this function until the state takes it over, so the
    // refusal below must destroy it.
    auto handle = routine.Release();
    if (!handle) return {};
    SceneObject* object = owner.GetSceneObject();
    if (!owner.IsAlive() || !object || !object->ActiveInHierarchy()) {
        Log::Error("[Routine] StartRoutine: " + owner.ToString() +
                       " is inactive; a routine cannot be started on it",
                   &owner);
        handle.destroy();
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->owner = &owner;
    state->deactivationsAtStart = object->DeactivationCount();
    state->scheduler = this;
    // A plain pointer, since the state owns the frame that holds the promise; a shared one would
    // keep both alive for good.
    handle.promise().state = state.get();
    // Listed before its first step, so that a StopAll called from inside that step finds it.
    routines_.push_back(state);
    // The first step runs at once, inside the call that started it.
    Resume(state);
    return RoutineHandle(state);
}

std::shared_ptr<RoutineState> RoutineScheduler::StartChild(RoutineState& parent, Routine routine) {
    Component* owner = parent.owner.Get();
    if (!owner) return nullptr;
    return Start(*owner, std::move(routine)).State();
}

void RoutineScheduler::Stop(RoutineState& s) {
    if (s.done) return;
    s.stopRequested = true;
    // A running coroutine cannot be destroyed from within its own body. It is only flagged, and
    // Resume finishes it at its next suspension.
    if (!s.running) Finish(s);
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        // Compares the raw pointer because Get() gives null once the owner is marked destroyed.
        if (s->owner.Raw() == &owner) Stop(*s);
    }
}

bool RoutineScheduler::ShouldEnd(const RoutineState& s) const {
    if (s.stopRequested) return true;
    Component* owner = s.owner.Get();
    if (!owner) return true;
    const SceneObject* o = owner->GetSceneObject();
    // The count catches an object switched off and on again between passes: with 3 at the start
    // and 4 now, the routine ends although the object is active.
    return !o || !o->ActiveInHierarchy() || o->DeactivationCount() != s.deactivationsAtStart;
}

void RoutineScheduler::Finish(RoutineState& s) {
    // Set before the frame is destroyed, so that destructors of the coroutine's locals already see
    // the routine as ended.
    s.done = true;
    if (s.handle && !s.running) {
        s.handle.destroy();
        // Cleared so that the state's destructor does not destroy the frame a second time.
        s.handle = {};
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done) return;
    if (ShouldEnd(*s)) {
        Finish(*s);
        return;
    }
    s->running = true;
    // Forgets the previous wait. An awaiter that sets none leaves Kind::None, which Step treats
    // like NextFrame.
    s->handle.promise().wait = RoutineWait{};
    ++depth_;
    s->handle.resume();
    --depth_;
    s->running = false;
    auto& promise = s->handle.promise();
    // An exception that escaped the body was kept in the promise. It is rethrown here only to read
    // its text, is logged, and ends this routine alone.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            const std::string who = s->owner ? s->owner->ToString() : std::string("<destroyed>");
            Log::WriteWithTrace(LogLevel::Exception, "[Routine] exception in a routine of " + who + ": " + e.what(),
                                "Platform::Routine::Resume\nroutine of " + who + "\n", s->owner.Get());
        } catch (...) {
            const std::string who = s->owner ? s->owner->ToString() : std::string("<destroyed>");
            Log::WriteWithTrace(LogLevel::Exception, "[Routine] unknown exception in a routine",
                                "Platform::Routine::Resume\nroutine of " + who + "\n", s->owner.Get());
        }
        promise.error = nullptr;
        Finish(*s);
        return;
    }
    // The final suspend keeps the frame in place after the body returns, so done() can be asked
    // here.
    if (s->handle.done() || s->stopRequested) {
        Finish(*s);
        return;
    }
    // Waits count from the frame they were asked in; an end-of-frame wait asked during the
    // end-of-frame pass means the next frame's end.
    if (promise.wait.kind == RoutineWait::Kind::EndOfFrame) {
        // Asked during frame 7's end-of-frame pass this gives 8; asked earlier in frame 7 it gives
        // 7 and resumes at that frame's end.
        promise.wait.frame = Time::FrameCount() + (inEndOfFrame_ ? 1 : 0);
    } else {
        promise.wait.frame = Time::FrameCount();
    }
}

void RoutineScheduler::Step(bool endOfFrame) {
    inEndOfFrame_ = endOfFrame;
    const int frame = Time::FrameCount();
    const double gameTime = Time::GameTimeAsDouble();
    const double realTime = Time::RealtimeSinceStartupAsDouble();
    const std::size_t n = routines_.size();  // routines started in this pass wait for the next
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, since a resumed routine may start others and make the vector reallocate.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done) continue;
        if (ShouldEnd(*s)) {
            Finish(*s);
            continue;
        }
        const RoutineWait& w = s->handle.promise().wait;
        bool ready = false;
        // Apart from EndOfFrame, a wait needs a later frame than the one it was asked in, so a
        // routine does not take two such steps in one frame.
        switch (w.kind) {
            case RoutineWait::Kind::EndOfFrame: ready = endOfFrame && frame >= w.frame; break;
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::NextFrame: ready = !endOfFrame && frame > w.frame; break;
            case RoutineWait::Kind::ScaledSeconds: ready = !endOfFrame && frame > w.frame && gameTime >= w.until; break;
            case RoutineWait::Kind::RealSeconds: ready = !endOfFrame && frame > w.frame && realTime >= w.until; break;
            case RoutineWait::Kind::Until:
                ready = !endOfFrame && frame > w.frame && (!w.condition || w.condition());
                break;
            // A child started by co_await stands after its parent in the list, so when it ends in
            // its own step in frame 5, the parent goes on in frame 6.
            case RoutineWait::Kind::Routine: ready = !endOfFrame && frame > w.frame && (!w.other || w.other->done); break;
        }
        if (ready) Resume(s);
    }
    inEndOfFrame_ = false;
    // Entries are removed only after the loop, so its indexes stay valid while routines end.
    if (endOfFrame) Sweep();
}

void RoutineScheduler::Sweep() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& s) { return s->done; }),
                    routines_.end());
}

}  // namespace Platform
