/*
 * Checks that a culling group compares its bounding spheres with its camera's view as a frame runs
 * and calls back for those whose visibility changed. Each test sets the camera, spheres, count and
 * callback first and then steps the runtime, since the reports come out of the step. Later steps
 * show that an unchanged view is silent and a turned camera reports the differences. The remaining
 * tests end the group or its camera at awkward moments, including from inside the callback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CullingGroup.h"
#include "platform/math/Quaternion.h"
#include "support/TestRuntime.h"

using Platform::BoundingSphere;
using Platform::CullingGroup;
using Platform::CullingGroupEvent;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A camera at the origin looking along +z, far plane at 100.
struct View {
    // The callback captures this, so a View has to stay where it was built: a copy or a move would
    // leave the callback writing to the old object's events.
    View() {
        camera = Platform::SceneObject::Create("camera")->AddComponent<Platform::Camera>();
        camera->SetFarClipPlane(100);
        group.SetTargetCamera(camera);
        group.SetStateChangedCallback([this](const CullingGroupEvent& e) { events.push_back(e); });
    }
    Platform::Camera* camera = nullptr;
    CullingGroup group;
    std::vector<CullingGroupEvent> events;
};

TEST(CullingGroup, SpheresTouchingTheViewAreVisibleAndReportedInIndexOrder) {
    View v;
    // Touching counts as visible: the sphere at 105 with radius 5 reaches back to exactly 100, the
    // far plane, while the one at 110 stops at 105. The one at -4.5 reaches forward to 0.5, past
    // the near plane.
    v.group.SetBoundingSpheres({
        {{0, 0, -50}, 10},    // behind
        {{0, 0, 50}, 1},      // inside
        {{0, 0, 105}, 5},     // touches the far plane
        {{0, 0, 110}, 5},     // past it
        {{0, 0, -4.5f}, 5},   // crosses the near plane from behind
        {{0, 0, 200}, 500},   // counted out
    });
    // Only the first five of the six spheres take part. The sixth, with radius 500, would surround
    // the whole view and be reported if it were counted.
    v.group.SetBoundingSphereCount(5);
    EXPECT_TRUE(v.events.empty());  // nothing before the frame renders
    RT().Step(kFrame);
    ASSERT_EQ(v.events.size(), 3u);
    const int expected[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const CullingGroupEvent& e = v.events[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.index, expected[i]);
        EXPECT_TRUE(e.isVisible && e.hasBecomeVisible);
        EXPECT_FALSE(e.wasVisible || e.hasBecomeInvisible);
    }
    EXPECT_TRUE(v.group.IsVisible(2));
    EXPECT_FALSE(v.group.IsVisible(5));

    v.events.clear();
    RT().Step(kFrame);
    EXPECT_TRUE(v.events.empty());  // only changes are reported

    // Facing -z, the camera gains sphere 0 and loses 1 and 2. Sphere 3 was out of view and stays
    // out, and sphere 4 was visible and stays so, hence three events and not five.
    v.camera->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, 180, 0));
    RT().Step(kFrame);
    ASSERT_EQ(v.events.size(), 3u);
    EXPECT_EQ(v.events[0].index, 0);
    EXPECT_TRUE(v.events[0].hasBecomeVisible);
    EXPECT_EQ(v.events[1].index, 1);
    EXPECT_TRUE(v.events[1].hasBecomeInvisible && v.events[1].wasVisible && !v.events[1].isVisible);
    EXPECT_EQ(v.events[2].index, 2);
    EXPECT_TRUE(v.group.IsVisible(4));  // still crossing the near plane
}

TEST(CullingGroup, DisposedOrWithoutACameraItReportsNothing) {
    View v;
    v.group.SetBoundingSpheres({{{0, 0, 10}, 1}, {{0, 0, 20}, 1}});
    v.group.SetBoundingSphereCount(2);
    v.camera->SetEnabled(false);
    RT().Step(kFrame);
    EXPECT_TRUE(v.events.empty());
    v.camera->SetEnabled(true);

    // A callback that disposes its own group stops the rest of the frame's reports.
    v.group.SetStateChangedCallback([&](const CullingGroupEvent& e) {
        v.events.push_back(e);
        v.group.Dispose();
    });
    // Both spheres come into view in this frame, so without the dispose there would be two events.
    RT().Step(kFrame);
    ASSERT_EQ(v.events.size(), 1u);
    EXPECT_TRUE(v.group.IsDisposed());
    // The turn would take both spheres out of view, which a live group would report. The count
    // staying at 1 shows that the disposed one does not.
    v.camera->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, 180, 0));
    RT().Step(kFrame);
    EXPECT_EQ(v.events.size(), 1u);

    View gone;
    gone.group.SetBoundingSpheres({{{0, 0, 10}, 1}});
    gone.group.SetBoundingSphereCount(1);
    // The camera is destroyed at once while the group still has it as its target, and the next
    // step must cope with that and stay silent.
    RT().Destroy(gone.camera->GetSceneObject(), true);
    RT().Step(kFrame);
    EXPECT_TRUE(gone.events.empty());
}

TEST(CullingGroup, ACallbackMayReleaseItsGroup) {
    auto* camera = Platform::SceneObject::Create("camera")->AddComponent<Platform::Camera>();
    auto group = std::make_unique<CullingGroup>();
    group->SetTargetCamera(camera);
    group->SetBoundingSpheres({{{0, 0, 10}, 1}, {{0, 0, 20}, 1}});
    group->SetBoundingSphereCount(2);
    int calls = 0;
    // The group is captured by reference so the callback can release its owner. Resetting it also
    // ends the callback being run, so the counter is raised first and nothing captured is used
    // afterwards. Two spheres enter the view, yet one call is expected.
    group->SetStateChangedCallback([&](const CullingGroupEvent&) {
        ++calls;
        group.reset();
    });
    RT().Step(kFrame);
    EXPECT_EQ(calls, 1);
    RT().Step(kFrame);
    EXPECT_EQ(calls, 1);
}

}  // namespace
