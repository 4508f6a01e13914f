/*
 * Drives coroutines owned by a component through a runtime stepped by hand, and checks when each
 * kind of wait resumes and what ends a routine. Host stamps its notes with the frame number, so
 * one list of strings shows both order and timing. The first part of a routine runs inside
 * StartRoutine, before any Step, so a counter raised once per frame is one ahead of the frames
 * stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Routine;
using Platform::SceneObject;
using Testing::RT;
using Strings = std::vector<std::string>;

namespace {
struct Host : Platform::Component {
    std::shared_ptr<Strings> log = std::make_shared<Strings>();
    void Note(const std::string& s) { log->push_back(s + "@" + std::to_string(Platform::Time::FrameCount())); }
    void OnLateFrame() override { Note("late"); }
};

Routine Steps(Host* h) {
    h->Note("start");
    co_await Platform::NextFrame();
    h->Note("next");
    co_await Platform::WaitForSeconds(0.25f);
    h->Note("seconds");
    co_await Platform::WaitForEndOfFrame();
    h->Note("end");
}

// The counter is taken by value as a shared_ptr, so the coroutine's frame shares its ownership and
// the test can still read it after the host is destroyed.
Routine Forever(std::shared_ptr<int> count) {
    for (;;) {
        ++*count;
        co_await Platform::NextFrame();
    }
}
}  // namespace

TEST(Routines, WaitsUnderTheFixedStepClock) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    Platform::StartRoutine(*h, Steps(h));
    EXPECT_EQ(*h->log, (Strings{"start@0"}));  // first step runs at once
    for (int i = 0; i < 4; ++i) RT().Step(0.1);
    // Frame 1 resumes "next" at game time 0.1; 0.25 s later is game time 0.35, reached in frame 4,
    // whose end-of-frame pass comes after its late-frame hooks.
    EXPECT_EQ(*h->log, (Strings{"start@0", "next@1", "late@1", "late@2", "late@3", "seconds@4", "late@4", "end@4"}));
}

TEST(Routines, RealSecondsIgnoreTimeScaleAndConditionsArePolled) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    auto flag = std::make_shared<bool>(false);
    // Host and flag come in as parameters because those are copied into the coroutine's frame,
    // while captures would stay in the lambda object.
    auto routine = [](Host* host, std::shared_ptr<bool> f) -> Routine {
        co_await Platform::WaitForSecondsRealtime(1.0f);
        host->Note("real");
        // The predicate holds a plain pointer; f, kept in the coroutine's frame, owns the bool for
        // as long as the wait is polled.
        bool* raised = f.get();
        co_await Platform::WaitUntil([raised] { return *raised; });
        host->Note("until");
    };
    // Game time stands still at scale 0, so only a wait on real time can end.
    Platform::Time::SetTimeScale(0.0f);
    Platform::StartRoutine(*h, routine(h, flag));
    RT().StepFrames(3, 0.4);  // real time 1.2 at frame 3
    *flag = true;
    RT().Step(0.4);
    Strings got;
    for (const auto& s : *h->log)
        if (s.rfind("late", 0) != 0) got.push_back(s);
    EXPECT_EQ(got, (Strings{"real@3", "until@4"}));
}

TEST(Routines, StopRules) {
    struct Row {
        const char* name;
        void (*act)(Host*, const Platform::RoutineHandle&);
        int expectedCount;  // steps seen after the act and three more frames
    };
    // The count is 2 before each act, one from the start and one from the first step. Three more
    // steps make it 5 if the routine lives on, and leave it at 2 if not.
    const Row rows[] = {
        {"keeps running while the component is disabled",
         [](Host* h, const Platform::RoutineHandle&) { h->SetEnabled(false); }, 5},
        {"deactivation ends it, also when reactivated before the next step",
         [](Host* h, const Platform::RoutineHandle&) {
             // Both calls fall between two steps, so the object is active again when the next step
             // comes. The count of 2 shows that the deactivation itself ends the routine.
             h->GetSceneObject()->SetActive(false);
             h->GetSceneObject()->SetActive(true);
         },
         2},
        {"destruction ends it",
         [](Host* h, const Platform::RoutineHandle&) { RT().DestroyImmediate(h->GetSceneObject()); }, 2},
        {"stopping through the handle", [](Host*, const Platform::RoutineHandle& r) { Platform::StopRoutine(r); }, 2},
        {"stopping all on the component", [](Host* h, const Platform::RoutineHandle&) { Platform::StopAllRoutines(*h); },
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* h = SceneObject::Create("h")->AddComponent<Host>();
        auto count = std::make_shared<int>(0);
        auto handle = Platform::StartRoutine(*h, Forever(count));
        RT().Step(0.1);
        EXPECT_EQ(*count, 2);
        // The act may destroy the host, so from here on only the count and the handle are used.
        row.act(h, handle);
        RT().StepFrames(3, 0.1);
        EXPECT_EQ(*count, row.expectedCount);
        EXPECT_EQ(handle.IsRunning(), row.expectedCount > 2);
    }
}

TEST(Routines, WaitsOnAnotherRoutineAndRefusesInactiveOwners) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    auto child = [](Host* host) -> Routine {
        co_await Platform::NextFrame();
        co_await Platform::NextFrame();
        host->Note("child done");
    };
    // The reference to child lives in the lambda object, not in the coroutine's frame, so both
    // lambdas have to stay in scope while the routine is stepped.
    auto parent = [&child](Host* host) -> Routine {
        co_await child(host);
        host->Note("parent done");
    };
    auto handle = Platform::StartRoutine(*h, parent(h));
    RT().StepFrames(4, 0.1);
    Strings got;
    for (const auto& s : *h->log)
        if (s.rfind("late", 0) != 0) got.push_back(s);
    // The child's two waits end in frames 1 and 2, and the parent goes on one frame after the
    // child ends, not in the same one.
    EXPECT_EQ(got, (Strings{"child done@2", "parent done@3"}));
    EXPECT_TRUE(handle.IsDone());

    Testing::LogCapture cap;
    h->GetSceneObject()->SetActive(false);
    auto refused = Platform::StartRoutine(*h, child(h));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "is inactive"));
}

TEST(Routines, ExceptionEndsOnlyThatRoutine) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    auto bad = []() -> Routine {
        co_await Platform::NextFrame();
        throw std::runtime_error("broken");
    };
    auto count = std::make_shared<int>(0);
    Testing::LogCapture cap;
    auto b = Platform::StartRoutine(*h, bad());
    Platform::StartRoutine(*h, Forever(count));
    RT().StepFrames(2, 0.1);
    EXPECT_TRUE(b.IsDone());
    // The throw comes in frame 1, yet the counter runs in both frames: 1 at the start plus 2.
    EXPECT_EQ(*count, 3);
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Exception, "broken"));
}
