/*
 * Tests how a brain picks one of several virtual cameras and moves the real camera to it, by
 * cutting, blending, damping or shaking. A World sets up the real camera, its brain and a target;
 * tests add virtual cameras, step the runtime by fixed times and compare the resulting pose with
 * numbers worked out by hand. The brain writes the pose during a step, so a change shows in the
 * pose after the next one, while the choice of active camera can be asked for at once. World does
 * not destroy its objects, so tests that build several in turn do that themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraNoise.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/graphics/Camera.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"

using namespace Platform;
using Testing::ExpectSameRotation;
using Testing::ExpectVecNear;
using Testing::RT;

namespace {

// A tenth of a second, so a blend of 1 s takes ten steps.
constexpr double kFrame = 0.1;

// A main camera with a brain, a target, and virtual cameras made on demand.
struct World {
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    Transform* target = nullptr;

    // Cuts by default, which keeps blending out of tests that are about something else.
    explicit World(CameraBlendDefinition blend = {CameraBlendStyle::Cut, 0.0f}) {
        SceneObject* main = SceneObject::Create("Main Camera");
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
        brain->defaultBlend = blend;
        target = SceneObject::Create("Target")->GetTransform();
    }
    VirtualCamera* Add(const char* name, Vector3 position, int priority = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform()->SetPosition(position);
        auto* vc = o->AddComponent<VirtualCamera>();
        vc->SetPriority(priority);
        return vc;
    }
    // Reads the real camera's transform, which is what the brain writes, not that of a virtual
    // camera.
    Vector3 Pose() const { return camera->GetTransform()->Position(); }
};

}  // namespace

TEST(CameraBrain, ActiveIsTheLiveCameraOfHighestPriorityTiesToTheLatest) {
    World w;
    VirtualCamera* a = w.Add("FollowA", {0, 0, 0});
    VirtualCamera* b = w.Add("FollowB", {1, 0, 0});
    VirtualCamera* front = w.Add("Front", {2, 0, 0});
    // Both entries of one id get 1, in list order: the one set last wins the tie.
    a->SetPriority(1);
    b->SetPriority(1);
    front->SetPriority(0);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), b);
    // Answered at once, before any frame runs.
    front->SetPriority(2);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), front);
    front->GetSceneObject()->SetActive(false);
    // Front still has the highest priority, but a camera on an inactive object is not considered,
    // so the tie between the other two decides again.
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), b);
    // Enabling again makes a camera the latest of its priority.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(w.brain->ActiveVirtualCamera(), a);
    RT().Step(kFrame);
    ExpectVecNear(w.Pose(), {0, 0, 0});
}

TEST(CameraBrain, CutsOrBlendsToANewlyActiveCamera) {
    struct Case {
        CameraBlendDefinition blend;
        // Frame counts run from the switch and must ascend, because the loop below can just step
        // forward.
        std::vector<std::pair<int, float>> framesAndX;  // frames after the switch, camera x
    };
    // With To at x = 10, x is ten times the blend's progress. Linear after 5 of 10 frames gives 5.
    // Ease in-out follows 3t^2 - 2t^3: at t = 0.1 that is 0.03 - 0.002 = 0.028, so x = 0.28, and
    // 9.72 at t = 0.9. Cut ignores its time of 1 s and is at 10 after one frame.
    const Case cases[] = {
        {{CameraBlendStyle::Cut, 1.0f}, {{1, 10.0f}, {5, 10.0f}}},
        {{CameraBlendStyle::Linear, 1.0f}, {{1, 1.0f}, {5, 5.0f}, {10, 10.0f}}},
        // Ease in-out: half way at half time, slow at the ends.
        {{CameraBlendStyle::EaseInOut, 1.0f}, {{1, 0.28f}, {5, 5.0f}, {9, 9.72f}, {10, 10.0f}}},
    };
    for (const Case& c : cases) {
        World w(c.blend);
        VirtualCamera* from = w.Add("From", {0, 0, 0}, 1);
        VirtualCamera* to = w.Add("To", {10, 0, 0}, 0);
        std::vector<std::pair<VirtualCamera*, VirtualCamera*>> activated;
        w.brain->CameraActivated.Add([&](VirtualCamera* n, VirtualCamera* p) { activated.emplace_back(n, p); });
        // Makes From live before the switch. There is no camera to blend from, so the pose is
        // reached at once whatever the style.
        RT().Step(kFrame);
        ExpectVecNear(w.Pose(), {0, 0, 0});
        EXPECT_FALSE(w.brain->IsBlending());
        from->SetPriority(0);
        to->SetPriority(1);
        int frame = 0;
        for (auto [frames, x] : c.framesAndX) {
            // The counter carries over between checks, so going from 5 to 10 takes five further
            // steps.
            for (; frame < frames; ++frame) RT().Step(kFrame);
            EXPECT_NEAR(w.Pose().x, x, 1e-3f) << "style " << static_cast<int>(c.blend.style) << " frame " << frames;
            // The blend counts as over in the same frame that reaches the end position.
            EXPECT_EQ(w.brain->IsBlending(), x < 10.0f);
        }
        // One event for the first camera and one for the switch; the frames of a blend raise no
        // more.
        ASSERT_EQ(activated.size(), 2u);
        EXPECT_EQ(activated[0], std::make_pair(from, static_cast<VirtualCamera*>(nullptr)));
        EXPECT_EQ(activated[1], std::make_pair(to, from));
        // Clears the scene for the next case, whose World brings its own camera, brain and virtual
        // cameras.
        for (auto* o : {from->GetSceneObject(), to->GetSceneObject(), w.camera->GetSceneObject(), w.target->GetSceneObject()})
            RT().Destroy(o, true);
    }
}

TEST(CameraBrain, FollowsWithDampingAndAimsAtItsTarget) {
    World w;
    VirtualCamera* vc = w.Add("Follow", {0, 0, 0}, 1);
    vc->SetFollow(w.target);
    vc->SetLookAt(w.target);
    vc->SetFollowOffset({0, 5, -10});
    // Damping is given per axis, and 0 means that axis follows at once.
    vc->SetDamping({0, 0, 1});
    vc->SetLens({40.0f, 0.5f, 500.0f});
    RT().Step(kFrame);
    // The first frame snaps onto the target.
    ExpectVecNear(w.Pose(), {0, 5, -10});
    // From {0, 5, -10} towards the target at the origin, the direction is {0, -5, 10}.
    ExpectSameRotation(w.camera->GetTransform()->Rotation(), Quaternion::LookRotation(Vector3{0, -5, 10}));
    EXPECT_FLOAT_EQ(w.camera->FieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(w.camera->NearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(w.camera->FarClipPlane(), 500.0f);

    // x follows at once, z closes its gap by 1 - e^(-dt/1) per frame.
    w.target->SetPosition({3, 0, 4});
    RT().Step(kFrame);
    // About 0.095 of the gap: z wants to move by 4 and covers about 0.38 in this frame.
    const float closed = 1.0f - std::exp(-0.1f);
    ExpectVecNear(w.Pose(), {3, 5, -10 + 4 * closed});
    // The target point lies straight ahead of the camera.
    const Vector3 ahead = w.camera->GetTransform()->Forward();
    const Vector3 toTarget = (w.target->Position() - w.Pose()).Normalized();
    // Aiming uses the damped position the camera has reached, not the one it is heading for, so
    // the target stays centred during the lag.
    ExpectVecNear(ahead, toTarget, 1e-3f);
    const Vector3 screen = w.camera->WorldToViewportPoint(w.target->Position());
    EXPECT_NEAR(screen.x, 0.5f, 1e-3f);
    EXPECT_NEAR(screen.y, 0.5f, 1e-3f);
}

// Two runs of the same world; the second moves the target by delta mid-damping and warps.
TEST(CameraBrain, AWarpedTargetMovesThePoseByExactlyDelta) {
    auto run = [](bool warp, bool midBlend) {
        World w({CameraBlendStyle::Linear, 1.0f});
        VirtualCamera* other = w.Add("Other", {0, 20, 0}, 1);
        VirtualCamera* vc = w.Add("Follow", {0, 0, 0}, 0);
        vc->SetFollow(w.target);
        vc->SetFollowOffset({0, 2, -4});
        vc->SetDamping({1, 1, 1});
        RT().Step(kFrame);
        vc->SetPriority(2);
        // Twelve frames outlast the ten of the blend. Without them the blend from Other is still
        // running at the end, five frames in.
        if (!midBlend) RT().StepFrames(12, kFrame);
        w.target->SetPosition({5, 0, 0});
        RT().StepFrames(3, kFrame);
        const Vector3 delta{-100, 0, 50};
        if (warp) {
            // The move and the notice come between the same two steps; a step in between would
            // have the camera start chasing the jump.
            w.target->SetPosition(w.target->Position() + delta);
            vc->OnTargetObjectWarped(w.target, delta);
        }
        RT().StepFrames(2, kFrame);
        const Vector3 pose = w.Pose();
        // Four runs follow one another, and cameras left over from one would compete in the next.
        for (auto* o : {other->GetSceneObject(), vc->GetSceneObject(), w.camera->GetSceneObject(), w.target->GetSceneObject()})
            RT().Destroy(o, true);
        return pose;
    };
    for (bool midBlend : {false, true}) {
        const Vector3 plain = run(false, midBlend);
        const Vector3 warped = run(true, midBlend);
        // Mid-blend the whole delta must show as well, although Other never moves. Shifting the
        // followed camera alone would pass on just its share of the blend, about half after five
        // of ten frames.
        ExpectVecNear(warped, plain + Vector3{-100, 0, 50}, 1e-3f);
        // Damping still under way: the camera had not reached its target.
        EXPECT_GT(std::abs(plain.x - 5.0f), 0.1f);
    }
}

TEST(CameraBrain, NoiseShakesTheActiveCameraAndIsTheSameEveryRun) {
    auto run = [](float amplitudeGain, bool ignoreTimeScale, float timeScale) {
        World w;
        w.brain->ignoreTimeScale = ignoreTimeScale;
        VirtualCamera* vc = w.Add("Follow", {1, 2, 3}, 1);
        auto* noise = vc->GetSceneObject()->AddComponent<CameraNoise>();
        noise->amplitudeGain = amplitudeGain;
        noise->frequencyGain = 2.0f;
        noise->seed = 7;
        // The zero amplitude on z lets the test demand an exact 3 there.
        noise->profile.positionAmplitude = {0.5f, 0.5f, 0.0f};
        noise->profile.rotationAmplitude = {0.0f, 0.0f, 3.0f};
        Time::SetTimeScale(timeScale);
        std::vector<Vector3> poses;
        for (int i = 0; i < 20; ++i) {
            RT().Step(0.037);
            poses.push_back(w.Pose());
        }
        // The time scale is global and would otherwise slow or stop what runs next.
        Time::SetTimeScale(1.0f);
        for (auto* o : {vc->GetSceneObject(), w.camera->GetSceneObject(), w.target->GetSceneObject()}) RT().Destroy(o, true);
        return poses;
    };
    const auto a = run(1.0f, false, 1.0f);
    const auto b = run(1.0f, false, 1.0f);
    bool moved = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared exactly: noise depends on the seed and the brain's clock, and a new World
        // starts that clock afresh.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, 3.0f);
        moved = moved || Vector3::Distance(a[i], {1, 2, 3}) > 0.01f;
        // The offset stays within amplitude times gain, 0.5 * 1, with a little room for rounding.
        EXPECT_LE(std::abs(a[i].x - 1.0f), 0.5f + 1e-4f);
    }
    EXPECT_TRUE(moved);
    // With a gain of 0 the pose is exactly the camera's own, hence the tolerance of 0.
    for (const Vector3& p : run(0.0f, false, 1.0f)) ExpectVecNear(p, {1, 2, 3}, 0.0f);
    // The brain's clock stops with the time scale unless it ignores it.
    for (const Vector3& p : run(1.0f, false, 0.0f)) ExpectVecNear(p, {1, 2, 3}, 0.0f);
    const auto unscaled = run(1.0f, true, 0.0f);
    // Ignoring the scale, the clock still advances 0.037 s per step, so the poses match the run at
    // normal speed exactly.
    for (std::size_t i = 0; i < a.size(); ++i) ExpectVecNear(unscaled[i], a[i], 0.0f);
}

TEST(CameraNoise, IsSmoothAndBounded) {
    float previous = CameraNoise::Noise1D(3, 0.0f);
    EXPECT_EQ(previous, 0.0f);
    for (int i = 1; i <= 4000; ++i) {
        const float v = CameraNoise::Noise1D(3, static_cast<float>(i) * 0.001f);
        EXPECT_LE(std::abs(v), 1.0f);
        // A change below 0.01 over a step of 0.001 rules out jumps anywhere from 0 to 4, whole
        // numbers included.
        EXPECT_LT(std::abs(v - previous), 0.01f) << i;
        previous = v;
    }
    // Different seeds give different curves, so two cameras need not shake alike.
    EXPECT_NE(CameraNoise::Noise1D(3, 0.5f), CameraNoise::Noise1D(4, 0.5f));
}
