/*
 * Delayed calls are started on a host component and the runtime is stepped by hand, so each test
 * knows on which frame a call is due. The fixture creates one object with a host, and the
 * callbacks from Count() raise a shared counter. The tests cover waits in frames and in real
 * seconds, and what becomes of a wait when its host is disabled, deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include "core/SceneObjectExtensions.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Testing::RT;

namespace {
constexpr double kStep = 0.02;  // the fixed step

struct Host : Platform::Component {};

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
    // Zero or fewer frames call at once, inside Invoke_AfterFrames itself. With 2, the first frame
    // passes without a call and the second makes it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        calls = 0;
        Extensions::Invoke_AfterFrames(*host, Count(), c.frames);
        EXPECT_EQ(calls, c.callsAtStart);
        for (int f = 1; f <= c.framesUntilCalled; ++f) {
            RT().Step(kStep);
            EXPECT_EQ(calls, f == c.framesUntilCalled ? 1 : 0) << "frame " << f;
        }
        // One more frame shows that the call is not repeated.
        RT().Step(kStep);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(TimedCalls, DeactivationEndsTheWaitButDisablingDoesNot) {
    Extensions::Invoke_AfterFrames(*host, Count(), 2);
    RT().Step(kStep);
    // One of the two frames has passed. Deactivation drops the wait for good: after reactivation
    // three more frames bring no call.
    object->SetActive(false);
    RT().Step(kStep);
    object->SetActive(true);
    RT().StepFrames(3, kStep);
    EXPECT_EQ(calls, 0);

    Extensions::Invoke_AfterFrames(*host, Count(), 2);
    host->SetEnabled(false);
    RT().StepFrames(2, kStep);
    EXPECT_EQ(calls, 1);

    host->SetEnabled(true);
    Extensions::Invoke_TimeScaleIndependent(*host, Count(), 0.1f);
    // Ten frames of 0.02 s are twice the 0.1 s delay, so a wait that survived its host would have
    // raised the count to 2.
    RT().Destroy(object);
    RT().StepFrames(10, kStep);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedCalls, RealTimeIgnoresTheTimeScale) {
    Platform::Time::SetTimeScale(0.0f);
    Extensions::Invoke_TimeScaleIndependent(*host, Count(), 1.0f);
    // Three steps make 0.75 s and the fourth completes the second, while game time stays at 0
    // because the scale is 0.
    RT().StepFrames(3, 0.25);
    EXPECT_EQ(calls, 0);
    RT().Step(0.25);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Platform::Time::GameTime(), 0.0f);

    Extensions::Invoke_TimeScaleIndependent(*host, Count(), 0.0f);
    // A delay of 0 calls at once, without a step in between.
    EXPECT_EQ(calls, 2);
}
