/*
 * Checks the camera's conversions between world, viewport and screen points, its frustum planes,
 * the lookup of the main camera and the sorting of cameras by depth. The fixture fixes the screen
 * at 800 by 400 and the field of view at 90 degrees, so the view's edges fall on round numbers
 * that can be worked out by hand. Points are also sent through a conversion and back, which tests
 * both directions without stating the values between them. The last two tests stand outside the
 * fixture and build their own cameras.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "support/TestRuntime.h"

using Platform::Bounds;
using Platform::Camera;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Vector3;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        Platform::Screen::SetResolution(800, 400);
        cam = SceneObject::Create("cam")->AddComponent<Camera>();
        // The angle is vertical: the tangent of 45 degrees gives a half height of 1 per unit of
        // depth, and the 800 by 400 screen, twice as wide as high, doubles that for the half
        // width. The expected points in these tests depend on both numbers.
        cam->SetFieldOfView(90.0f);  // half height 1 at depth 1, half width 2
    }
    Camera* cam = nullptr;
};
}  // namespace

TEST_F(CameraTest, PerspectiveViewportAndScreenPoints) {
    struct Case {
        Vector3 world, viewport;
    } cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{20, 10, 10}, {1, 1, 10}},      // top right corner of the view
        {{-10, 0, 5}, {0, 0.5f, 5}},     // left edge
        {{0, 0, -4}, {0.5f, 0.5f, -4}},  // behind: negative depth
    };
    // At depth 10 the view reaches 20 to the side and 10 up, so (20, 10) lands on viewport (1, 1).
    // At depth 5 it reaches 10 to the side, so x = -10 lands on 0.
    for (const auto& c : cases) ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(cam->WorldToScreenPoint({20, 10, 10}), {800, 400, 10});
}

TEST_F(CameraTest, ViewportRoundTripUnderATurnedCamera) {
    cam->GetTransform()->SetPosition({1, 2, 3});
    cam->GetTransform()->SetRotation(Quaternion::Euler(10, 70, 0));
    // The perspective division must be undone by the stored depth, while the orthographic view has
    // no such division, so both paths back to the world are run with the same turned camera.
    for (bool ortho : {false, true}) {
        cam->SetOrthographic(ortho);
        const Vector3 p(4, -1, 9);
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
    }
    // Depth is measured along the camera's forward.
    const Vector3 ahead = cam->GetTransform()->Position() + cam->GetTransform()->Forward() * 7.0f;
    EXPECT_NEAR(cam->WorldToViewportPoint(ahead).z, 7.0f, 1e-4f);
}

TEST_F(CameraTest, OrthographicViewportIgnoresDepth) {
    cam->SetOrthographic(true);
    // The size is half the view's height, so with the 2 to 1 screen the point (10, 5) is the top
    // right corner at both depths tested.
    cam->SetOrthographicSize(5);  // half width 10
    ExpectNear(cam->WorldToViewportPoint({10, 5, 3}), {1, 1, 3});
    ExpectNear(cam->WorldToViewportPoint({10, 5, 300}), {1, 1, 300});
}

TEST_F(CameraTest, BoxesAgainstTheFrustumPlanes) {
    cam->SetFarClipPlane(100);
    // The planes are taken after the far distance is set, because they are a copy of the view at
    // this moment and the box at z = 150 counts on a far plane at 100.
    const auto planes = cam->FrustumPlanes();
    struct Case {
        // The second vector is the full size, not the half size. The box at x = 25 therefore spans
        // 24 to 26 and z 9 to 11, where the view reaches at most 22 to the side, so it lies
        // outside.
        Bounds box;
        bool visible;
    } cases[] = {
        {Bounds({0, 0, 10}, {1, 1, 1}), true},
        {Bounds({20, 0, 10}, {2, 2, 2}), true},    // crosses the right plane
        {Bounds({25, 0, 10}, {2, 2, 2}), false},   // wholly to the right
        {Bounds({0, 0, -5}, {2, 2, 2}), false},    // behind
        {Bounds({0, 0, 0}, {1, 1, 1}), true},      // crosses the near plane
        {Bounds({0, 0, 150}, {2, 2, 2}), false},   // past the far plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.box;
    // Every plane faces into the view.
    for (const auto& p : planes) EXPECT_GT(p.GetDistanceToPoint({0, 0, 10}), 0.0f);
}

TEST(CameraMain, FindsTheEnabledTaggedCamera) {
    SceneObject::Create("plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject* tagged = SceneObject::Create("main");
    tagged->SetTag("MainCamera");
    Camera* c = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), c);
    c->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // A second, enabled camera on the object stands in; once it is destroyed there is none.
    Camera* second = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), second);
    // The second argument makes the destruction immediate, so the lookup on the next line already
    // finds nothing. The first camera is still on the object but disabled, and so does not count.
    Platform::Runtime::Get().Destroy(second, true);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(CameraSortByDepth, OrdersByDepthKeepingTheOrderOfEqualDepths) {
    struct Case {
        std::vector<float> depths;
        // For depths 0, -1, 0, -1, 5, 0 the two cameras at -1 come first as 1, 3, then those at 0
        // as 2 places further on: 0, 2, 5, and last the one at 5, index 4.
        std::vector<int> expected;  // indices into the cameras as given
    };
    const Case cases[] = {
        {{}, {}},
        {{3}, {0}},
        {{2, 1, 0}, {2, 1, 0}},
        {{0, -1, 0, -1, 5, 0}, {1, 3, 0, 2, 5, 4}},
        {{1, 1, 1}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Camera*> given, cameras;
        for (float d : c.depths) {
            given.push_back(SceneObject::Create("c")->AddComponent<Camera>());
            given.back()->SetDepth(d);
        }
        // The sort reorders the vector it is given, so the creation order is kept in a separate
        // one for the indices to refer to.
        cameras = given;
        Camera::SortByDepth(cameras);
        ASSERT_EQ(cameras.size(), c.expected.size());
        for (std::size_t i = 0; i < cameras.size(); ++i)
            EXPECT_EQ(cameras[i], given[static_cast<std::size_t>(c.expected[i])]) << "place " << i;
    }
}
