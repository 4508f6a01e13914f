/*
 * Runs the scene behaviour components through the shared test runtime and checks their visible
 * results after known amounts of game time. A typical test builds objects, adds a component, sets
 * its fields and then advances the clock with Step or StepFrames, with frame lengths chosen so
 * that the expected frame can be counted by hand. Where a component reads its fields on being
 * enabled, the test switches it off and on after setting them. The last two tests go beyond single
 * components: one loads the sample scene, the other copies a loaded object and compares its fields
 * and references.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/DelayActive.h"
#include "core/scene/RotateAroundCenterOrigin.h"
#include "core/scene/RotateY.h"
#include "core/scene/Rotator.h"
#include "core/scene/SceneObjectSequence.h"
#include "core/scene/SmoothedTransform.h"
#include "core/scene/TrailRenderLocalSpace.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneManager.h"
#include "platform/Transform.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/math/Quaternion.h"
#include "support/HookRecorder.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;

namespace {
// The tolerance holds for each axis on its own, not for the distance. Both vectors are printed so
// that a miss on one axis still shows the whole value.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}
// Distance between two angles in degrees, the short way.
float AngleGap(float a, float b) {
    // fmod drops whole turns, which leaves a gap below 360; 350 and 10 give 340 here.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    // Past half a turn the other way round is shorter, so 340 becomes 20. An angle read back as
    // 359.99 instead of 0 then counts as close, where a plain difference would not.
    return d > 180.0f ? 360.0f - d : d;
}
// Passing false keeps the local pose, so a new child takes on the position and rotation of its
// parent. The test with the tilted parent relies on this.
SceneObject* Child(SceneObject* parent, const std::string& name) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    return o;
}
}  // namespace

// Steps last 0.25 s. A delay of 1.0 is used up on step 4; 0.6 still has 0.1 left after step 2 and
// crosses zero on step 3. A delay of 0 starts no countdown, so the child stays hidden.
TEST(Behaviour, DelayActiveShowsTheChildWhenTheCountdownReachesZero) {
    struct Case {
        float delay;
        int activatesOnStep;  // 0: never
    } cases[] = {{1.0f, 4}, {0.6f, 3}, {0.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        SceneObject* holder = SceneObject::Create("holder");
        SceneObject* child = Child(holder, "child");
        auto* delay = holder->AddComponent<DelayActive>();
        delay->_delaySec = c.delay;
        delay->_childToActivate = child;
        // Capturing starts before StartDelay because the message is logged during that call. A
        // fresh capture per row keeps the activation message of an earlier row out of the check
        // after the loop.
        Testing::LogCapture cap;
        delay->StartDelay();
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, "Delay Active: StartDelay()"));
        for (int step = 1; step <= 6; ++step) {
            RT().Step(0.25);
            // Checked on each step, so showing the child too early fails just as showing it too
            // late or hiding it again does.
            EXPECT_EQ(child->ActiveSelf(), c.activatesOnStep != 0 && step >= c.activatesOnStep) << "step " << step;
        }
        EXPECT_EQ(cap.HasExact(LogLevel::Info, "Delay Active: setActive TRUE"), c.activatesOnStep != 0);
        // The countdown has to rest at exactly 0 and not at a negative remainder: 0.6 less three
        // steps would be -0.15.
        EXPECT_EQ(delay->_delayTime, 0.0f);
    }
}

TEST(Behaviour, SceneObjectSequenceWithOneObjectReshowsItWithinTheFrame) {
    SceneObject* shown = SceneObject::Create("shown");
    auto log = std::make_shared<std::vector<std::string>>();
    shown->AddComponent<Testing::HookRecorder>(log, "s");
    auto* seq = SceneObject::Create("seq")->AddComponent<SceneObjectSequence>();
    seq->_delay = 0.5f;
    seq->_gameObjects = {shown};
    // The list was still empty when the component was added. Switching it off and on makes the
    // sequence begin again with the delay and list set above.
    seq->SetEnabled(false);
    seq->SetEnabled(true);
    EXPECT_TRUE(shown->ActiveSelf());
    RT().Step(0.25);
    // Entries so far come from the set-up and the first frame. Dropping them leaves just the
    // switch at 0.5 s to look at.
    log->clear();
    RT().Step(0.25);  // 0.5 s have passed: hidden and shown again at the end of this frame
    EXPECT_TRUE(shown->ActiveSelf());
    // Other hooks may be logged in between, so just the toggles are compared. Their order matters:
    // the reverse would leave the object hidden.
    std::vector<std::string> toggles;
    for (const auto& e : *log)
        if (e == "s:disable" || e == "s:enable") toggles.push_back(e);
    EXPECT_EQ(toggles, (std::vector<std::string>{"s:disable", "s:enable"}));
}

TEST(Behaviour, SceneObjectSequenceStopsWhenDisabledAndStartsOverWhenEnabled) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    auto* seq = SceneObject::Create("seq")->AddComponent<SceneObjectSequence>();
    seq->_delay = 0.5f;
    seq->_gameObjects = {a, b};
    seq->SetEnabled(false);
    seq->SetEnabled(true);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // Two frames of 0.25 s make one delay of 0.5 s, hence one switch from a to b.
    RT().StepFrames(2, 0.25);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());

    seq->SetEnabled(false);
    // Six frames are worth three delays. A sequence that kept running would go a, b, a and end on
    // a, so the checks below would catch it; an even number of switches would end on b again and
    // hide the mistake.
    RT().StepFrames(6, 0.25);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());  // the one shown stays shown

    // Enabling begins at the first object again, and b, left visible by the stop, has to be hidden
    // at once, before a frame has run.
    seq->SetEnabled(true);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    RT().StepFrames(4, 0.25);
    EXPECT_TRUE(a->ActiveSelf());  // a, b, a
}

TEST(Behaviour, TrailLimitedToThreePoints) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* followed = Child(parent, "followed");
    SceneObject* trailObject = Child(parent, "trail");
    auto* line = trailObject->AddComponent<Platform::LineRenderer>();
    auto* trail = trailObject->AddComponent<TrailRenderLocalSpace>();
    // myLine is left unset, yet the points are expected in the line renderer that sits on the same
    // object as the trail.
    trail->objToFollow = followed->GetTransform();
    trail->limitTrailLength = true;
    trail->maxPositions = 3;
    // The first step stores the starting point at 0, from which the following distances are
    // measured.
    RT().Step(0.02);
    EXPECT_FALSE(line->UseWorldSpace());
    EXPECT_EQ(line->PositionCount(), 1);

    // Small moves add a point only once the distance from the last point exceeds 0.1.
    for (float x : {0.05f, 0.1f}) {
        followed->GetTransform()->SetLocalPosition({x, 0, 0});
        RT().Step(0.02);
        EXPECT_EQ(line->PositionCount(), 1);
    }
    // The distance runs from the last stored point, 0, and not from the position of the previous
    // frame. Measured from frame to frame, these moves of 0.05 would add no point at all.
    followed->GetTransform()->SetLocalPosition({0.15f, 0, 0});
    RT().Step(0.02);
    EXPECT_EQ(line->PositionCount(), 2);
    // 0 and 0.15 are already stored, so these three would make five points. The limit of 3 drops
    // the oldest ones first.
    for (float x : {1.0f, 2.0f, 3.0f}) {
        followed->GetTransform()->SetLocalPosition({x, 0, 0});
        RT().Step(0.02);
    }
    EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));

    parent->GetTransform()->SetPosition({50, 0, 0});  // local points: the common parent moving adds none
    RT().Step(0.02);
    EXPECT_EQ(line->PositionCount(), 3);
}

TEST(Behaviour, SmoothedTransformTable) {
    using ST = SmoothedTransform;
    using U = VeltoEngine::EUpdateType;
    using T = ST::ESmoothingType;
    struct Case {
        const char* name;
        U update;
        ST::SmoothingSpec spec;  // on position x and rotation y
        double frameSeconds;
        int frames;
        float x, rotY;
    } cases[] = {
        // Physics rows first, while the physics clock is still in step with game time.
        {"fixed update: two physics steps", U::FIXED_UPDATE, {T::EXP, 0.5f}, 0.05, 1, 7.5f, 5},
        {"fixed update: no physics step yet", U::FIXED_UPDATE, {T::NO_SMOOTH, 0}, 0.005, 1, 0, 350},
        {"no smoothing", U::UPDATE, {T::NO_SMOOTH, 0}, 1.0 / 60, 1, 10, 10},
        {"ignore", U::UPDATE, {T::IGNORE, 0}, 1.0 / 60, 3, 0, 350},
        {"exp at 30 steps a second", U::UPDATE, {T::EXP, 0.5f}, 1.0 / 30, 2, 7.5f, 5},
        {"exp at 60 steps a second", U::UPDATE, {T::EXP, 0.5f}, 1.0 / 60, 2, 7.5f, 5},
        {"exp once: 350 towards 10 gives 0", U::LATE_UPDATE, {T::EXP, 0.5f}, 1.0 / 60, 1, 5, 0},
        {"lambda: one half-life", U::UPDATE, {T::LAMBDA, 0.5f}, 0.25, 2, 5, 0},
        {"lambda 0: at once", U::UPDATE, {T::LAMBDA, 0}, 0.25, 1, 10, 10},
        {"manual", U::MANUAL, {T::NO_SMOOTH, 0}, 1.0 / 60, 3, 0, 350},
        {"unknown type keeps the value", U::UPDATE, {static_cast<T>(9), 0}, 1.0 / 60, 1, 0, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* target = SceneObject::Create("target");
        target->GetTransform()->SetPosition({10, 0, 0});
        target->GetTransform()->SetEulerAngles({0, 10, 0});
        SceneObject* follower = SceneObject::Create("follower");
        // The short way from 350 to 10 crosses zero. Blending the raw numbers would pass through
        // 180 instead.
        follower->GetTransform()->SetEulerAngles({0, 350, 0});
        auto* st = follower->AddComponent<ST>();
        st->SetTarget(target->GetTransform());
        st->_updateType = c.update;
        st->_smoothingSpecPosX = c.spec;
        st->_smoothingSpecRotY = c.spec;
        RT().StepFrames(c.frames, c.frameSeconds);
        EXPECT_NEAR(follower->GetTransform()->Position().x, c.x, 1e-3f);
        EXPECT_NEAR(AngleGap(follower->GetTransform()->EulerAngles().y, c.rotY), 0.0f, 1e-2f);
        EXPECT_NEAR(follower->GetTransform()->Position().y, 0.0f, 1e-6f);  // IGNORE on the other axes
        // The rows share one runtime, so a follower left alive would be updated during the frames
        // of later rows as well.
        RT().Destroy(target, true);
        RT().Destroy(follower, true);
    }
    EXPECT_FLOAT_EQ(ST::SmoothAngular(350, 10, T::EXP, 0.5f, 0), 0);
    EXPECT_FLOAT_EQ(ST::SmoothAngular(10, 350, T::EXP, 0.5f, 0), 360);
    // Taking 360 from infinity leaves infinity, so shifting by turns until the gap is small would
    // not end. The value comes back as it was, even though NO_SMOOTH otherwise jumps to the
    // target.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ST::SmoothAngular(inf, 10, T::NO_SMOOTH, 0, 0), inf);  // kept, and no endless loop
}

TEST(Behaviour, SmoothedTransformWithoutATargetStaysPut) {
    auto* st = SceneObject::Create("follower")->AddComponent<SmoothedTransform>();
    st->_smoothingSpecPosX = {SmoothedTransform::ESmoothingType::NO_SMOOTH, 0};
    SceneObject* target = SceneObject::Create("target");
    target->GetTransform()->SetPosition({10, 0, 0});
    // The target is assigned while alive and destroyed afterwards, so the component holds a
    // reference that has gone dead rather than one that was never set. NO_SMOOTH would put x at 10
    // in a single update if it were still followed.
    st->SetTarget(target->GetTransform());
    RT().Destroy(target, true);
    RT().Step(0.02);
    EXPECT_EQ(st->GetTransform()->Position(), Vector3::Zero());
}

TEST(Behaviour, TurningComponents) {
    SceneObject* circler = SceneObject::Create("circler");
    circler->GetTransform()->SetPosition({1, 2, 3});
    auto* around = circler->AddComponent<RotateAroundCenterOrigin>();
    // Radians per second: a quarter turn in each step of 0.25 s.
    around->RotateSpeed = 3.14159265f / 2 / 0.25f;
    RT().Step(0.25);
    // The centre is the position the object started from. It has to stay there although the object
    // has moved by now, or the circle would drift.
    ExpectNear(around->_centre, {1, 2, 3});
    EXPECT_NEAR(around->_angle, 3.14159265f / 2, 1e-5f);
    // The offset is Radius times (sin, cos) on x and y: at a quarter turn it points along +x, and
    // after the next step, at half a turn, along -y.
    ExpectNear(circler->GetTransform()->Position(), Vector3(1, 2, 3) + Vector3(around->Radius, 0, 0));
    RT().Step(0.25);
    ExpectNear(circler->GetTransform()->Position(), Vector3(1, 2, 3) + Vector3(0, -around->Radius, 0));

    SceneObject* spinner = SceneObject::Create("spinner");
    spinner->AddComponent<RotateY>();
    RT().StepFrames(4, 0.25);
    EXPECT_NEAR(spinner->GetTransform()->EulerAngles().y, 1.0f, 1e-3f);

    SceneObject* parent = SceneObject::Create("parent");
    // Tilted before the children are attached, so that turning about the parent's up axis and
    // about the scene's up axis give different results.
    parent->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0));
    SceneObject* world = Child(parent, "world");
    SceneObject* local = Child(parent, "local");
    world->AddComponent<Rotator>()->Setup(Vector3::Up(), 0.5f, false);
    local->AddComponent<Rotator>()->Setup(Vector3::Up(), 0.5f, true);
    RT().StepFrames(2, 0.25);  // 45 degrees a frame
    // With the flag false the turn is still expected within the parent's frame: Right goes to (0,
    // 0, -1) and the parent's tilt takes that to (0, 1, 0). A turn about the scene's up axis would
    // end at (0, 0, -1).
    ExpectNear(world->GetTransform()->Rotation() * Vector3::Right(),
               parent->GetTransform()->Rotation() * (Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Right()));
    ExpectNear(local->GetTransform()->LocalRotation() * Vector3::Right(), {0, 0, -1});
}

TEST(Behaviour, TheSampleSceneTurnsAndStepsThroughItsSignal) {
    Platform::Scene* scene =
        Platform::SceneManager::LoadSceneFromFile(std::string(CARRIAGES_SOURCE_ASSETS) + "/Samples/Behaviours.scene.json");
    ASSERT_NE(scene, nullptr);
    SceneObject* turntable = RT().FindObjectByName("Turntable");
    auto* sequence = RT().FindFirstObjectOfType<SceneObjectSequence>();
    // ASSERT rather than EXPECT, because the lines below go through these pointers and index the
    // list.
    ASSERT_NE(turntable, nullptr);
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->_gameObjects.size(), 3u);
    EXPECT_FLOAT_EQ(sequence->_delay, 0.5f);
    SceneObject* red = sequence->_gameObjects[0];
    SceneObject* amber = sequence->_gameObjects[1];
    EXPECT_EQ(red->Name(), "Red");
    // No step has run yet: loading the scene is enough to show the first object and hide the
    // second.
    EXPECT_TRUE(red->ActiveSelf());
    EXPECT_FALSE(amber->ActiveSelf());

    // 0.75 s lies between the first switch at 0.5 s and the second at 1.0 s, so the second object
    // is showing. Angle gives the size of the turn, 0.75 of 90 degrees, but not its direction.
    RT().StepFrames(3, 0.25);  // 0.75 s at a quarter turn a second
    EXPECT_NEAR(Quaternion::Angle(turntable->GetTransform()->Rotation(), Quaternion::Identity()), 67.5f, 1e-2f);
    EXPECT_FALSE(red->ActiveSelf());
    EXPECT_TRUE(amber->ActiveSelf());
}

// The fields get values of their own so that one lost in the copy shows up. A field added to one
// of these components needs a value here and a check below.
TEST(Behaviour, CopiesKeepEveryRegisteredField) {
    SceneObject* original = SceneObject::Create("original");
    SceneObject* child = Child(original, "child");
    auto* seq = original->AddComponent<SceneObjectSequence>();
    seq->_delay = 2;
    // The references point at objects inside the hierarchy being copied, which is the case where
    // copying has to redirect them.
    seq->_gameObjects = {child};
    auto* around = original->AddComponent<RotateAroundCenterOrigin>();
    around->RotateSpeed = 1;
    around->Radius = 2;
    original->AddComponent<RotateY>();
    original->AddComponent<Rotator>()->Setup({1, 0, 0}, 3, true);
    auto* delay = original->AddComponent<DelayActive>();
    delay->_delaySec = 4;
    delay->_childToActivate = child;
    auto* line = original->AddComponent<Platform::LineRenderer>();
    auto* trail = original->AddComponent<TrailRenderLocalSpace>();
    trail->objToFollow = child->GetTransform();
    trail->myLine = line;
    trail->distIncrement = 5;
    trail->limitTrailLength = true;
    trail->maxPositions = 6;
    auto* st = original->AddComponent<SmoothedTransform>();
    st->_targetTransform = child->GetTransform();
    st->_updateType = VeltoEngine::EUpdateType::LATE_UPDATE;
    st->_smoothingSpecRotZ = {SmoothedTransform::ESmoothingType::LAMBDA, 7};

    SceneObject* copy = Platform::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    // The original has a single child, so child 0 of the copy is its counterpart.
    SceneObject* copiedChild = copy->GetTransform()->GetChild(0)->GetSceneObject();
    auto* seq2 = copy->GetComponent<SceneObjectSequence>();
    ASSERT_NE(seq2, nullptr);
    EXPECT_EQ(seq2->_delay, 2);
    // A reference copied unchanged would still name the original's child, and the copied sequence
    // would then switch objects that belong to the original.
    EXPECT_EQ(seq2->_gameObjects.at(0).Get(), copiedChild);
    EXPECT_EQ(copy->GetComponent<RotateAroundCenterOrigin>()->Radius, 2);
    EXPECT_NE(copy->GetComponent<RotateY>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Rotator>()->_rotateAround, Vector3(1, 0, 0));
    EXPECT_TRUE(copy->GetComponent<Rotator>()->_local);
    EXPECT_EQ(copy->GetComponent<DelayActive>()->_delaySec, 4);
    EXPECT_EQ(copy->GetComponent<DelayActive>()->_childToActivate.Get(), copiedChild);
    auto* trail2 = copy->GetComponent<TrailRenderLocalSpace>();
    // References to a component on the same object are redirected as well, not just those to
    // children.
    EXPECT_EQ(trail2->myLine.Get(), copy->GetComponent<Platform::LineRenderer>());
    EXPECT_EQ(trail2->maxPositions, 6);
    EXPECT_TRUE(trail2->limitTrailLength);
    auto* st2 = copy->GetComponent<SmoothedTransform>();
    EXPECT_EQ(st2->_updateType, VeltoEngine::EUpdateType::LATE_UPDATE);
    EXPECT_EQ(st2->_smoothingSpecRotZ, (SmoothedTransform::SmoothingSpec{SmoothedTransform::ESmoothingType::LAMBDA, 7}));
    EXPECT_EQ(st2->_targetTransform.Get(), copiedChild->GetTransform());
}
