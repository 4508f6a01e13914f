/*
 * Runs the tween engine through the test runtime in steps of a sixtieth of a second, then reads
 * values, handles and callback counts. The tests start tweens through the one Tweens reference
 * held by the fixture, so a duration translates into a number of frames: 0.5 s is 30. Two
 * parameter tables cover timing and jumps; the other tests cover start values, callbacks, killing,
 * recycled slots, punches, shakes and sequences. The final test steps no frames and checks how
 * nested canvas groups combine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"

using namespace Platform;
using Testing::ExpectSameRotation;
using Testing::ExpectVecNear;
using Testing::LogCapture;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The trailing underscore keeps the fixture's name apart from the Tweens class, which this file
// uses unqualified. GoogleTest builds a new fixture object for each test, so tw is looked up again
// every time.
class Tweens_ : public ::testing::Test {
protected:
    Tweens& tw = Tweens::Current();
    Transform* Make(const char* name = "t") { return SceneObject::Create(name)->GetTransform(); }
    // Frames until `done` reads true, at most `limit`.
    template <class F>
    int FramesUntil(F&& done, int limit = 1000) {
        // The step comes before the check, so the smallest result is 1, even for a tween that
        // needs no time. The result -1 means the limit ran out, which is how the table writes
        // "never".
        for (int i = 1; i <= limit; ++i) {
            RT().Step(kFrame);
            if (done()) return i;
        }
        return -1;
    }
};

// ------------------------------------------------------------------ timing

struct TimingCase {
    const char* name;
    float duration, delay;
    int loops;
    LoopType loopType;
    bool unscaled;
    float timeScale;
    int frames;      // frames until complete, -1 for never within 600
    float endValue;  // from 0 to 10
};

// Joins the shared fixture with the parameter interface, so the table-driven test can use tw and
// FramesUntil as the plain tests do.
class TweenTiming : public Tweens_, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTiming, EndsOnItsFrameAtItsValue) {
    const TimingCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    float value = 0;
    int completions = 0;
    // The getter supplies the start value, 0 here, and the setter receives the tweened values.
    // Settings are chained on before the first step, so they are in place when the tween first
    // advances.
    Tween t = tw.To([&] { return value; }, [&](float v) { value = v; }, 10.0f, c.duration)
                  .SetEase(Ease::Linear)
                  .SetDelay(c.delay)
                  .SetLoops(c.loops, c.loopType)
                  .SetUnscaled(c.unscaled)
                  .OnComplete([&] { ++completions; });
    const int frames = FramesUntil([&] { return t.IsDone(); }, 600);
    EXPECT_EQ(frames, c.frames);
    // The end value is compared only for rows that finish. In rows with -1 frames the endValue
    // column is not read, and the test asks only that no completion was reported.
    if (c.frames > 0) {
        EXPECT_FLOAT_EQ(value, c.endValue);
        // Five more frames give a wrongly repeated completion the chance to show up in the count.
        RT().StepFrames(5, kFrame);
        EXPECT_EQ(completions, 1);
    } else {
        EXPECT_EQ(completions, 0);
    }
}

// Frames are the delay plus duration times loops, divided by the time scale unless the tween is
// unscaled, at 60 a second: three passes of 0.25 s take 45 frames, and 0.5 s at half speed takes
// 60. Yoyo runs alternate passes backwards, so two passes end at 0 and three at 10. A duration of
// zero or below still needs one step to finish. Row names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, TweenTiming,
    ::testing::Values(TimingCase{"half_second", 0.5f, 0, 1, LoopType::Restart, false, 1, 30, 10},
                      TimingCase{"delay_adds", 0.5f, 0.5f, 1, LoopType::Restart, false, 1, 60, 10},
                      TimingCase{"three_restarts", 0.25f, 0, 3, LoopType::Restart, false, 1, 45, 10},
                      TimingCase{"yoyo_even_ends_at_start", 0.25f, 0, 2, LoopType::Yoyo, false, 1, 30, 0},
                      TimingCase{"yoyo_odd_ends_at_end", 0.25f, 0, 3, LoopType::Yoyo, false, 1, 45, 10},
                      TimingCase{"zero_duration_first_pass", 0, 0, 1, LoopType::Restart, false, 1, 1, 10},
                      TimingCase{"negative_duration_first_pass", -1, 0, 1, LoopType::Restart, false, 1, 1, 10},
                      TimingCase{"scaled_stops_at_scale_zero", 0.5f, 0, 1, LoopType::Restart, false, 0, -1, 0},
                      TimingCase{"unscaled_runs_at_scale_zero", 0.5f, 0, 1, LoopType::Restart, true, 0, 30, 10},
                      TimingCase{"half_speed_doubles", 0.5f, 0, 1, LoopType::Restart, false, 0.5f, 60, 10},
                      TimingCase{"infinite_loops_never_end", 0.1f, 0, -1, LoopType::Restart, false, 1, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tweens_, StartValuesAreTakenAfterTheDelayAndTweensRunOnInactiveObjects) {
    Transform* t = Make();
    t->GetSceneObject()->SetActive(false);
    // The delay of 0.25 s is 15 frames and the move of 0.5 s is 30, so the test spans 45 frames.
    // The object is inactive throughout, which must not hold the tween back.
    Tween tween = tw.LocalMove(t, Vector3(10, 0, 0), 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    RT().StepFrames(5, kFrame);
    t->SetLocalPosition(Vector3(2, 0, 0));  // moved during the delay: the tween starts from here
    RT().StepFrames(10, kFrame);            // delay over (15 frames), the tween at its start
    ExpectVecNear(t->LocalPosition(), Vector3(2, 0, 0));
    // Fifteen of the 30 moving frames have passed: from 2 to 10, half way is 2 + 8 * 0.5 = 6. A
    // start taken when the tween was made would give 5 instead.
    RT().StepFrames(15, kFrame);  // half way
    ExpectVecNear(t->LocalPosition(), Vector3(6, 0, 0));
    RT().StepFrames(15, kFrame);
    EXPECT_TRUE(tween.IsDone());
    ExpectVecNear(t->LocalPosition(), Vector3(10, 0, 0));
}

TEST_F(Tweens_, DefaultEaseIsOutQuadAndSnappingRounds) {
    float a = 0, b = 0;
    tw.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f);
    tw.To([&] { return b; }, [&](float v) { b = v; }, 10.0f, 1.0f).SetSnapping(true).SetEase(Ease::Linear);
    // Fifteen frames are 0.25 s of a 1 s tween. The snapped one stands at 2.5 before rounding, and
    // the half must go up to 3, not to the even neighbour 2.
    RT().StepFrames(15, kFrame);  // a quarter
    EXPECT_FLOAT_EQ(a, EaseTime(Ease::OutQuad, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(b, 3.0f);  // 2.5 rounded
}

// All five tweens last 0.5 s, so a single run of 30 frames must bring every target to its end
// value and leave neither the transform nor the group marked as tweening.
TEST_F(Tweens_, ShortcutsDriveTheirTargets) {
    Transform* t = Make();
    auto* group = t->GetSceneObject()->AddComponent<CanvasGroup>();
    auto* cam = t->GetSceneObject()->AddComponent<Camera>();
    const float fov = cam->FieldOfView();
    tw.Move(t, Vector3(1, 2, 3), 0.5f);
    tw.Scale(t, 2.0f, 0.5f);
    tw.Fade(group, 0.0f, 0.5f);
    tw.FieldOfView(cam, fov + 10, 0.5f);
    Color c(0, 0, 0, 0);
    // The last argument passes the group along, although the value being written is the local
    // colour. The IsTweening check on the group below therefore comes after both this tween and
    // the fade have ended.
    tw.To([&] { return c; }, [&](Color v) { c = v; }, Color(1, 0.5f, 0, 1), 0.5f, group);
    RT().StepFrames(30, kFrame);
    ExpectVecNear(t->Position(), Vector3(1, 2, 3));
    ExpectVecNear(t->LocalScale(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), fov + 10);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FALSE(tw.IsTweening(t));
    EXPECT_FALSE(tw.IsTweening(group));
}

TEST_F(Tweens_, CallbacksMayMakeTweensAndFailuresAreContained) {
    float a = 0, b = 0;
    LogCapture cap;
    Tween second;
    // The callback stores the new handle before it throws, so the test can still follow the second
    // tween after the exception has been caught and logged.
    tw.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.1f).OnComplete([&] {
        second = tw.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.1f);
        throw std::runtime_error("boom");
    });
    float c = 0;
    tw.To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.1f);
    // Six frames are the 0.1 s of the first two tweens. The callback runs in the sixth, so the
    // second tween has had no update yet and b is still 0; six more frames finish it.
    RT().StepFrames(6, kFrame);
    EXPECT_FLOAT_EQ(c, 1.0f);  // the pass went on after the failing callback
    EXPECT_TRUE(cap.Has(LogLevel::Error, "boom"));
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(b, 0.0f);  // made in the pass: it starts with the next
    RT().StepFrames(6, kFrame);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(Tweens_, CallbackBoundToADestroyedObjectIsDropped) {
    struct Listener : Component {
        int calls = 0;
        void Hear() { ++calls; }
    };
    auto* listener = SceneObject::Create("l")->AddComponent<Listener>();
    float v = 0;
    bool ran = false;
    // Only the completion callback is bound to the listener. The tween itself writes to a local,
    // so it must run on to 1 after the listener is gone while the callback is skipped.
    tw.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f)
        .OnComplete(Callback<void()>::Bound(listener, 1, [&] { ran = true; }));
    RT().Destroy(listener->GetSceneObject(), true);
    RT().StepFrames(10, kFrame);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(ran);
}

TEST_F(Tweens_, ARoutineWaitsForATween) {
    struct Waiter : Component {
        Tween tween;
        bool resumed = false;
        Routine Run() {
            co_await WaitFor(tween);
            resumed = true;
        }
    };
    auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
    // The handle is stored before the routine starts, because Run reads the member when it reaches
    // its wait.
    w->tween = tw.Scale(w->GetTransform(), 2.0f, 0.25f);
    StartRoutine(*w, w->Run());
    // The tween takes 0.25 s, which is 15 frames. At 14 the routine must still be waiting;
    // stepping to 16 allows one frame between the end of the tween and the resumption.
    RT().StepFrames(14, kFrame);
    EXPECT_FALSE(w->resumed);
    RT().StepFrames(2, kFrame);
    EXPECT_TRUE(w->resumed);
}

// ------------------------------------------------------------------ killing

TEST_F(Tweens_, KillByTargetWithAndWithoutCompletion) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int completions = 0;
    tw.LocalMove(a, Vector3(10, 0, 0), 1.0f).OnComplete([&] { ++completions; });
    tw.Scale(a, 3.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween other = tw.LocalMove(b, Vector3(5, 0, 0), 1.0f);
    RT().StepFrames(3, kFrame);
    // Kill returns how many it removed: the move and the scale on a count as two, and the move on
    // b is left alone. With false, values stay where they are and no completion is called.
    EXPECT_EQ(tw.Kill(a, false), 2);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tw.IsTweening(a));
    EXPECT_TRUE(other.IsActive());
    const Vector3 left = a->LocalPosition();
    RT().StepFrames(3, kFrame);
    ExpectVecNear(a->LocalPosition(), left);  // stays where it was

    // With true the tween jumps to its end value first, so b stands at 5 without another step. The
    // second call finds nothing left and returns 0.
    EXPECT_EQ(tw.Kill(b, true), 1);
    ExpectVecNear(b->LocalPosition(), Vector3(5, 0, 0));
    EXPECT_TRUE(other.IsDone());
    EXPECT_EQ(tw.Kill(b, true), 0);
}

TEST_F(Tweens_, KillAllInsideACallback) {
    float a = 0, b = 0, c = 0;
    int later = 0;
    // This tween ends in frame 6, so KillAll runs while the engine is still going through its
    // tweens. The pass has to survive its entries being removed under it.
    tw.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.1f).OnComplete([&] { tw.KillAll(); });
    tw.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).OnComplete([&] { ++later; });
    Sequence s = tw.CreateSequence().Append(tw.To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 1.0f));
    RT().StepFrames(6, kFrame);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(tw.ActiveTweenCount(), 0);
    EXPECT_TRUE(s.IsDone());
    // Read after the pass, since b had moved part of the way before it was killed. A second later
    // it must be unchanged, and its completion must not have run.
    const float bLeft = b;
    RT().StepFrames(60, kFrame);
    EXPECT_FLOAT_EQ(b, bLeft);
    EXPECT_EQ(later, 0);
}

TEST_F(Tweens_, KillingATargetKillsTheSequencesHoldingIt) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int done = 0;
    Sequence s = tw.CreateSequence()
                     .Append(tw.LocalMove(b, Vector3(1, 0, 0), 0.5f))
                     .Append(tw.Scale(a, 2.0f, 0.5f))
                     .OnComplete([&] { ++done; });
    // The scale on a comes second in the sequence and has not begun, yet a already counts as being
    // tweened.
    EXPECT_TRUE(tw.IsTweening(a));
    // The result is 1 because the sequence goes as a whole, not tween by tween. No frame has been
    // stepped yet, so b never leaves zero.
    EXPECT_EQ(tw.Kill(a), 1);
    EXPECT_TRUE(s.IsDone());
    EXPECT_FALSE(tw.IsTweening(b));
    RT().StepFrames(60, kFrame);
    EXPECT_EQ(done, 0);
    ExpectVecNear(b->LocalPosition(), Vector3::Zero());
}

TEST_F(Tweens_, IsTweeningCoversTheDelay) {
    Transform* t = Make();
    tw.Scale(t, 2.0f, 0.1f).SetDelay(0.5f);
    EXPECT_TRUE(tw.IsTweening(t));
    // The delay is 30 frames and the tween 6. Frame 20 falls inside the delay, where the scale is
    // untouched but the target counts as tweened; frame 40 is past the end at 36.
    RT().StepFrames(20, kFrame);
    EXPECT_TRUE(tw.IsTweening(t));
    ExpectVecNear(t->LocalScale(), Vector3::One());
    RT().StepFrames(20, kFrame);
    EXPECT_FALSE(tw.IsTweening(t));
}

TEST_F(Tweens_, ADestroyedTargetDropsItsTweenWithoutCallbacks) {
    // The tween is dropped without a completion in both modes. The second argument of Init decides
    // only whether that is reported: no warning when true, exactly one when false.
    for (bool safe : {true, false}) {
        SCOPED_TRACE(safe);
        tw.Init(true, safe, Tweens::LogLevel::Warnings);
        Transform* t = Make();
        int completions = 0;
        Tween tween = tw.Scale(t, 2.0f, 0.5f).OnComplete([&] { ++completions; });
        RT().StepFrames(2, kFrame);
        RT().Destroy(t->GetSceneObject(), true);
        // Capturing starts after the destruction, so only what the next step logs is counted.
        LogCapture cap;
        RT().Step(kFrame);
        EXPECT_TRUE(tween.IsDone());
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(cap.Count(LogLevel::Warning), safe ? 0u : 1u);
    }
}

TEST_F(Tweens_, AStaleHandleToARecycledSlotDoesNothing) {
    // Room for a single tween forces the second one into the slot the first has left, which is the
    // situation an old handle must cope with.
    tw.SetCapacity(1, 1);
    Transform* a = Make("a");
    Transform* b = Make("b");
    // A duration of 0.01 s is shorter than one frame, so a single step finishes it.
    Tween first = tw.Scale(a, 2.0f, 0.01f);
    RT().Step(kFrame);  // completes; its slot is free again
    EXPECT_TRUE(first.IsDone());
    Tween second = tw.Scale(b, 3.0f, 1.0f);
    EXPECT_FALSE(first.IsActive());
    // If any of these calls reached the second tween, it would show: Kill and Complete would end
    // it at once, and a delay of 5 s would keep b from reaching scale 3 within the 60 frames
    // below.
    first.Kill();
    first.Complete();
    first.SetDelay(5);
    EXPECT_TRUE(second.IsActive());
    RT().StepFrames(60, kFrame);
    ExpectVecNear(b->LocalScale(), Vector3(3, 3, 3));
}

TEST_F(Tweens_, GrowingPastTheCapacityWarnsUnlessErrorsOnly) {
    Transform* t = Make();
    tw.SetCapacity(2, 0);
    {
        LogCapture cap;
        // Two tweens fit and the third forces the storage to grow, which gives exactly one
        // warning.
        for (int i = 0; i < 3; ++i) tw.Scale(t, 2.0f, 1.0f);
        EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
    }
    tw.Init(true, true, Tweens::LogLevel::ErrorsOnly);
    LogCapture cap;
    for (int i = 0; i < 10; ++i) tw.Scale(t, 2.0f, 1.0f);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
    // The 3 earlier tweens and the 10 new ones are all still active: calling Init again does not
    // drop running tweens, and several may scale the same target at once.
    EXPECT_EQ(tw.ActiveTweenCount(), 13);
}

// ------------------------------------------------------------------ shapes

TEST_F(Tweens_, PunchSwingsAndEndsAtTheStart) {
    Transform* t = Make();
    t->SetLocalScale(Vector3(2, 2, 2));
    t->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    const Quaternion startRotation = t->LocalRotation();
    tw.PunchScale(t, Vector3(1, 1, 1), 1.1f, 10, 0.5f).SetEase(Ease::InBack);  // the ease is ignored
    tw.PunchRotation(t, Vector3(0, 0, 20), 1.1f, 4, 1.0f);
    // Waypoints every 0.1 s: +1, -0.45, +0.8, ...
    RT().StepFrames(6, kFrame);
    EXPECT_NEAR(t->LocalScale().x, 3.0f, 1e-3f);
    RT().StepFrames(6, kFrame);
    EXPECT_NEAR(t->LocalScale().x, 2.0f - 0.45f, 1e-3f);
    float maxScale = 0;
    // With the 12 frames above, these 54 make 66, the whole 1.1 s. The largest scale is gathered
    // only after the first peak, so it must stay below 3.
    for (int i = 0; i < 54; ++i) {
        RT().Step(kFrame);
        maxScale = std::max(maxScale, t->LocalScale().x);
    }
    EXPECT_LT(maxScale, 3.0f);  // it decays
    // Compared exactly, not within a tolerance: the end has to put back the stored start value,
    // with no rounding left over from the swings.
    EXPECT_EQ(t->LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(t->LocalRotation().x, startRotation.x);
    EXPECT_EQ(t->LocalRotation().w, startRotation.w);
}

TEST_F(Tweens_, OneSeedOneShakeAndItEndsAtTheStart) {
    // Seeds the generator, shakes a new object for 30 frames, its full 0.5 s, and returns the
    // angles after every frame. Since the shake has ended by then, it cannot draw numbers during
    // the next recording.
    auto record = [&](std::uint64_t seed) {
        Random::InitState(seed);
        Transform* t = Make();
        t->SetLocalRotation(Quaternion::Euler(10, 0, 0));
        const Quaternion start = t->LocalRotation();
        tw.ShakeRotation(t, 0.5f, Vector3(30, 30, 30), 10, 90, true);
        std::vector<Vector3> path;
        float largest = 0;
        for (int i = 0; i < 30; ++i) {
            RT().Step(kFrame);
            path.push_back(t->LocalEulerAngles());
            largest = std::max(largest, Quaternion::Angle(start, t->LocalRotation()));
        }
        EXPECT_GT(largest, 1.0f);          // it shook
        // The limit is 54 degrees rather than 30 because the angle measured combines the turns
        // about three axes.
        EXPECT_LE(largest, 30.0f * 1.8f);  // within the strength on each axis
        EXPECT_EQ(t->LocalRotation().x, start.x);
        EXPECT_EQ(t->LocalRotation().w, start.w);
        return path;
    };
    const auto a = record(7);
    const auto b = record(7);
    const auto c = record(8);
    ASSERT_EQ(a.size(), b.size());
    // Equal seeds must give equal paths frame by frame, with no tolerance. For the other seed one
    // differing frame is enough.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) differs = differs || !(a[i] == c[i]);
    EXPECT_TRUE(differs);
}

// The 72 frames of the jump are split evenly over count arcs. A new row needs a count that divides
// 72 into an even number of frames, or the apex would fall between two frames: two arcs give 36
// each, with the apex at 18.
struct JumpCase {
    const char* name;
    float power;
    int count;
};
class TweenJump : public Tweens_, public ::testing::WithParamInterface<JumpCase> {};

// The height is power at the middle of each arc and back to 0 between arcs, while the linear ease
// spaces the arcs evenly in time. A negative power bends the arc downwards. The last position is
// compared exactly.
TEST_P(TweenJump, ArcsToItsPowerAndEndsAtTheEnd) {
    const JumpCase& c = GetParam();
    Transform* t = Make();
    tw.LocalJump(t, Vector3(12, 0, 0), c.power, c.count, 1.2f).SetEase(Ease::Linear);
    // Frames at each arc's apex (the middle of each arc) and between arcs.
    const int framesPerArc = 72 / c.count;
    for (int arc = 0; arc < c.count; ++arc) {
        RT().StepFrames(framesPerArc / 2, kFrame);
        EXPECT_NEAR(t->LocalPosition().y, c.power, 1e-3f) << "apex of arc " << arc;
        RT().StepFrames(framesPerArc / 2, kFrame);
        if (arc + 1 < c.count) {
            EXPECT_NEAR(t->LocalPosition().y, 0.0f, 1e-3f) << "between arcs";
        }
    }
    EXPECT_EQ(t->LocalPosition(), Vector3(12, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Table, TweenJump,
                         ::testing::Values(JumpCase{"one_arc", 2.0f, 1}, JumpCase{"two_arcs", 1.5f, 2},
                                           JumpCase{"negative_power", -1.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tweens_, RotationTakesTheShortestWay) {
    Transform* t = Make();
    t->SetLocalEulerAngles(Vector3(0, 350, 0));
    // From 350 to 10 degrees the short way is 20 degrees through 0, so half way is 0. Blending the
    // raw angles would pass 180 there.
    tw.LocalRotate(t, Vector3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    RT().StepFrames(30, kFrame);
    ExpectSameRotation(t->LocalRotation(), Quaternion::Euler(0, 0, 0), 0.05f);
    RT().StepFrames(30, kFrame);
    ExpectSameRotation(t->LocalRotation(), Quaternion::Euler(0, 10, 0));
}

TEST_F(Tweens_, SequenceOrderJoinInsertIntervalAndCallbacks) {
    std::vector<std::string> log;
    float a = 0, b = 0, c = 0;
    // Builds a 0.5 s tween that logs its name on completion. The name is captured by value because
    // the callback runs long after this helper has returned.
    auto tracked = [&](float& v, const char* name) {
        return tw.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f)
            .SetEase(Ease::Linear)
            .OnComplete([&log, name] { log.push_back(name); });
    };
    // Timeline: a and b share 0 to 0.5 s, the interval lasts to 0.75 s, and c runs from there to
    // 1.25 s. Insert takes an absolute time, so the tween of zero length ends at 0.1 s without
    // pushing anything back. The steps below add up to 75 frames, exactly 1.25 s.
    Sequence s = tw.CreateSequence()
                     .AppendCallback([&] { log.push_back("start"); })
                     .Append(tracked(a, "a"))
                     .Join(tracked(b, "b"))
                     .AppendInterval(0.25f)
                     .AppendCallback([&] { log.push_back("after interval"); })
                     .Append(tracked(c, "c"))
                     .Insert(0.1f, tw.To([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([&] {
                         log.push_back("inserted");
                     }))
                     .OnComplete([&] { log.push_back("done"); });
    RT().Step(kFrame);
    EXPECT_EQ(log, std::vector<std::string>({"start"}));
    RT().StepFrames(14, kFrame);  // 0.25 s
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    RT().StepFrames(15, kFrame);  // 0.5 s
    // The inserted tween comes before a and b although it was added after them, since time
    // decides. Where a and b end together, the order in which they were added holds.
    EXPECT_EQ(log, std::vector<std::string>({"start", "inserted", "a", "b"}));
    RT().StepFrames(15, kFrame);  // 0.75 s: the interval is over
    EXPECT_EQ(log.back(), "after interval");
    EXPECT_NEAR(c, 0.0f, 1e-4f);
    RT().StepFrames(30, kFrame);  // 1.25 s
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(log.back(), "done");
    EXPECT_TRUE(s.IsDone());
}

TEST_F(Tweens_, SequenceLoopsRestartFromTheStartValues) {
    float v = 0;
    int passes = 0, done = 0;
    tw.CreateSequence()
        .Append(tw.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++passes; })
        .SetLoops(3)
        .OnComplete([&] { ++done; });
    // One pass is 15 frames, so frame 21 is 6 frames into the second: 0.1 / 0.25 = 0.4. Had the
    // second pass read its start afresh, it would have run from 1 to 1.
    RT().StepFrames(21, kFrame);  // 0.1 s into the second pass
    EXPECT_NEAR(v, 0.4f, 1e-4f);
    EXPECT_EQ(passes, 1);
    // This brings the total to 45 frames, three full passes. The appended callback runs once per
    // pass, the completion once for the whole sequence.
    RT().StepFrames(24, kFrame);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(v, 1.0f);
}

// ------------------------------------------------------------------ canvas group

TEST(CanvasGroup_, AlphaIsClampedAndGroupsCombineUpTheTree) {
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("child");
    auto* leaf = SceneObject::Create("leaf");
    child->GetTransform()->SetParent(root->GetTransform());
    leaf->GetTransform()->SetParent(child->GetTransform());
    auto* outer = root->AddComponent<CanvasGroup>();
    auto* inner = child->AddComponent<CanvasGroup>();
    outer->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(outer->Alpha(), 1.0f);
    outer->SetAlpha(-2.0f);
    EXPECT_FLOAT_EQ(outer->Alpha(), 0.0f);
    // NaN compares false with both bounds, so a clamp made of plain comparisons would let it
    // through. The alpha must read 0.
    outer->SetAlpha(std::nanf(""));
    EXPECT_FLOAT_EQ(outer->Alpha(), 0.0f);
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    outer->SetInteractable(false);
    // The leaf has no group of its own and takes the product of those above it, 0.5 * 0.5 = 0.25.
    // One group that is not interactable is enough to switch the leaf off, while raycasts stay
    // blocked because neither group changed that.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(leaf));
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(leaf));
    // The walk up the tree now ends at the inner group, so the outer alpha and its interactable
    // flag no longer count.
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(leaf));
    // A disabled group is passed over together with its ignore flag, so the outer group counts
    // again. The result is 0.5 as before, but now from the other group.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);  // the outer one alone
}

}  // namespace
