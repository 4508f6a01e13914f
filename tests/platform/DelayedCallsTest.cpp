/*
 * Schedules methods by name on a component and steps the runtime by hand to see when they run. Due
 * times follow game time, so the tests choose frame lengths and a time scale for which the
 * expected frame can be worked out. Destruction after a delay is checked in the same way, through
 * references that read as none once their object is gone.
 */
#include <gtest/gtest.h>

#include "platform/DelayedCalls.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/reflection/Registry.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

namespace DelayedCallsTest {
// Counts over all callers, so a call on a destroyed one would show without reading its memory.
int gPingsOfAll = 0;
struct Caller : Platform::Component {
    int pings = 0, pongs = 0;
    void Ping() {
        ++pings;
        ++gPingsOfAll;
    }
    void Pong() { ++pongs; }
};
}  // namespace DelayedCallsTest

// Invoke looks methods up in this registration, so an unlisted one is refused just like "Missing".
PLATFORM_REGISTER(DelayedCallsTest::Caller, Platform::Component, f.Method("Ping", &Self::Ping);
                  f.Method("Pong", &Self::Pong));

using DelayedCallsTest::Caller;
using Testing::RT;

TEST(DelayedCalls, OnceAndRepeatingByNameUnderTheFixedStep) {
    auto* c = Platform::SceneObject::Create("c")->AddComponent<Caller>();
    // Due at 0.25, between frames, so it runs in the third frame, when game time reaches 0.3.
    Platform::Invoke(*c, "Ping", 0.25f);
    Platform::InvokeRepeating(*c, "Pong", 0.1f, 0.2f);
    EXPECT_TRUE(Platform::IsInvoking(*c, "Ping"));
    struct Expect {
        int pings, pongs;
    };
    // Game time after each 0.1 s frame: 0.1 .. 0.6; Pong falls due at 0.1, 0.3, 0.5.
    const Expect expected[] = {{0, 1}, {0, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 3}};
    int frame = 0;
    for (const Expect& e : expected) {
        RT().Step(0.1);
        ++frame;
        EXPECT_EQ(c->pings, e.pings) << "frame " << frame;
        EXPECT_EQ(c->pongs, e.pongs) << "frame " << frame;
    }
    EXPECT_FALSE(Platform::IsInvoking(*c, "Ping"));
    Platform::CancelInvoke(*c, "Pong");
    EXPECT_FALSE(Platform::IsInvoking(*c));
    RT().StepFrames(5, 0.1);
    EXPECT_EQ(c->pongs, 3);
}

TEST(DelayedCalls, GoOnWhileDisabledOrInactiveAndEndWithTheComponent) {
    auto* c = Platform::SceneObject::Create("c")->AddComponent<Caller>();
    // With no delay the first call comes in the first step, so two steps give two pings, one while
    // disabled and one while inactive.
    Platform::InvokeRepeating(*c, "Ping", 0.0f, 0.1f);
    c->SetEnabled(false);
    RT().Step(0.1);
    c->GetSceneObject()->SetActive(false);
    RT().Step(0.1);
    EXPECT_EQ(c->pings, 2);
    auto* other = Platform::SceneObject::Create("other")->AddComponent<Caller>();
    Platform::Invoke(*other, "Ping", 0.05f);
    RT().DestroyImmediate(other->GetSceneObject());
    // Cleared after the destruction and before the step in which the destroyed caller's ping would
    // fall due.
    DelayedCallsTest::gPingsOfAll = 0;
    RT().Step(0.1);
    EXPECT_EQ(DelayedCallsTest::gPingsOfAll, 1);  // c's call only
    EXPECT_EQ(c->pings, 3);
}

TEST(DelayedCalls, UnknownMethodAndBadRateAreRefused) {
    auto* c = Platform::SceneObject::Create("c")->AddComponent<Caller>();
    Testing::LogCapture cap;
    Platform::Invoke(*c, "Missing", 0.0f);
    // A rate of zero would never move the next due time forward, so it is refused.
    Platform::InvokeRepeating(*c, "Ping", 0.0f, 0.0f);
    EXPECT_FALSE(Platform::IsInvoking(*c));
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "no method registered as \"Missing\""));
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "repeat rate"));
}

TEST(DelayedCalls, DestroyAfterGameSecondsAndNothingForAnObjectAlreadyGone) {
    auto* a = Platform::SceneObject::Create("a");
    auto* b = Platform::SceneObject::Create("b");
    const Platform::Ref<Platform::SceneObject> ra(a), rb(b);
    Platform::Destroy(a, 0.5f);
    Platform::Destroy(b, 0.3f);
    // Destroys b while its delayed destruction is still pending; that one later finds no object
    // and must do nothing.
    RT().Destroy(b);
    Platform::Time::SetTimeScale(0.5f);  // game time, not real time
    for (int i = 0; i < 9; ++i) RT().Step(0.1);  // 0.45 s of game time
    EXPECT_TRUE(ra);
    // These steps bring game time to 0.5 and 0.55, so the check does not hang on rounding at
    // exactly 0.5.
    RT().Step(0.1);
    RT().Step(0.1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    auto* c = Platform::SceneObject::Create("c");
    const Platform::Ref<Platform::SceneObject> rc(c);
    Platform::Destroy(c, 0);
    RT().Step(0.1);
    EXPECT_FALSE(rc);
}
