/*
 * Schedules delayed calls on one component, steps a simulated clock by hand and checks on which
 * step the calls arrive. The fixture builds a fresh host for each test; callbacks report through a
 * shared counter, by-name calls through counters on the host. Tests advance time by stepping the
 * runtime, so the number and size of the steps decide what fires.
 */
#include <gtest/gtest.h>

#include "core/scene/SceneObjectExtensions.h"
#include "platform/DelayedCalls.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/reflection/Registry.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Testing::RT;

namespace {
constexpr double kStep = 0.02;  // the fixed step

struct Host : Platform::Component {
    PLATFORM_REFLECT(Host, Platform::Component, f.Method("Tick", &Host::Tick); f.Method("Tock", &Host::Tock));
    int ticks = 0, tocks = 0;
    void Tick() { ++ticks; }
    void Tock() { ++tocks; }
};

class TimedCalls : public testing::Test {
protected:
    void SetUp() override {
        object = SceneObject::Create("host");
        host = object->AddComponent<Host>();
    }
    SceneObject* object = nullptr;
    Host* host = nullptr;
    int calls = 0;
    Extensions::DInvokedFunction Count() {
        return [this] { ++calls; };
    }
};
}  // namespace

TEST_F(TimedCalls, AfterFramesCountsFramesFromTheStart) {
    struct Case {
        int frames;
        int callsAtStart;
        int framesUntilCalled;
    } cases[] = {{0, 1, 0}, {-3, 1, 0}, {1, 0, 1}, {2, 0, 2}};
    // Zero and negative counts call back before Invoke_AfterFrames returns. For 2 the first step
    // still expects no call and the second expects one; the extra step afterwards shows that the
    // call does not repeat.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        calls = 0;
        Extensions::Invoke_AfterFrames(*host, Count(), c.frames);
        EXPECT_EQ(calls, c.callsAtStart);
        for (int f = 1; f <= c.framesUntilCalled; ++f) {
            RT().Step(kStep);
            EXPECT_EQ(calls, f == c.framesUntilCalled ? 1 : 0) << "frame " << f;
        }
        RT().Step(kStep);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(TimedCalls, DeactivationEndsTheWaitButDisablingDoesNot) {
    Extensions::Invoke_AfterFrames(*host, Count(), 2);
    RT().Step(kStep);
    object->SetActive(false);
    RT().Step(kStep);
    // One of the two frames has passed when the object goes inactive. Reactivating it does not
    // resume the wait, so three further frames still bring no call.
    object->SetActive(true);
    RT().StepFrames(3, kStep);
    EXPECT_EQ(calls, 0);

    Extensions::Invoke_AfterFrames(*host, Count(), 2);
    host->SetEnabled(false);
    RT().StepFrames(2, kStep);
    EXPECT_EQ(calls, 1);

    host->SetEnabled(true);
    Extensions::Invoke_TimeScaleIndependent(*host, Count(), 0.1f);
    RT().Destroy(object);
    RT().StepFrames(10, kStep);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedCalls, RealTimeIgnoresTheTimeScale) {
    Platform::Time::SetTimeScale(0.0f);
    Extensions::Invoke_TimeScaleIndependent(*host, Count(), 1.0f);
    // Three steps make 0.75 s, short of the 1 s delay, and the fourth reaches it exactly, since
    // 0.25 has no rounding error in binary.
    RT().StepFrames(3, 0.25);
    EXPECT_EQ(calls, 0);
    RT().Step(0.25);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Platform::Time::GameTime(), 0.0f);

    Extensions::Invoke_TimeScaleIndependent(*host, Count(), 0.0f);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimedCalls, ByNameOnceRepeatingAndCancelled) {
    Extensions::Invoke(*host, "Tick", 0.5f);
    RT().Step(0.25);
    EXPECT_EQ(host->ticks, 0);
    RT().Step(0.25);
    EXPECT_EQ(host->ticks, 1);
    RT().StepFrames(4, 0.25);
    EXPECT_EQ(host->ticks, 1);

    Extensions::InvokeRepeating(*host, "Tick", 0.5f, 0.25f);
    Extensions::InvokeRepeating(*host, "Tock", 0.5f);
    RT().StepFrames(4, 0.25);  // ticks at 0.5, 0.75 and 1 s; tocks at 0.5 and 1 s
    EXPECT_EQ(host->ticks, 1 + 3);
    EXPECT_EQ(host->tocks, 2);

    Extensions::CancelInvoke(*host, "Tick");
    EXPECT_FALSE(Platform::IsInvoking(*host, "Tick"));
    EXPECT_TRUE(Platform::IsInvoking(*host, "Tock"));
    // With no interval given, Tock repeats at its 0.5 s delay, so this second adds two tocks (2 +
    // 2 = 4) while the cancelled Tick stays at 4.
    RT().StepFrames(4, 0.25);
    EXPECT_EQ(host->ticks, 4);
    EXPECT_EQ(host->tocks, 4);
}
