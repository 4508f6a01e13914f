/*
 * Checks the two static helpers of ScreenGame that place an edge marker for a point in the world.
 * WorldToScreenPointProjected turns the world point into a screen point that keeps to its true
 * side even beside or behind the camera. ScreenPointEdgeClamp then moves an off-screen point to
 * the border and gives the angle towards it. The second test chains them in that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/screens/ScreenGame.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"

using Platform::Vector3;

namespace {

constexpr float W = 1000, H = 500;

TEST(ScreenGameEdgeClamp, ClampsOffScreenPointsToTheEdgeTowardThem) {
    Platform::Screen::SetResolution(static_cast<int>(W), static_cast<int>(H));
    struct Case {
        const char* name;
        Vector3 in;
        bool onScreen;
        Vector3 out;
        // Degrees clockwise from straight up: 90 is right, 180 is down and -90 is left.
        float angle;
    };
    // A point exactly on the border counts as off screen: it keeps its place but still gets an
    // angle.
    const Case cases[] = {
        {"inside", {200, 100, 5}, true, {200, 100, 5}, 0},
        {"above the middle", {W / 2, H + 100, 0}, false, {W / 2, H, 0}, 0},
        {"to the right", {W + 300, H / 2, 0}, false, {W, H / 2, 0}, 90},
        {"to the left", {-50, H / 2, 0}, false, {0, H / 2, 0}, -90},
        {"below", {W / 2, -10, 0}, false, {W / 2, 0, 0}, 180},
        {"x exactly 0", {0, H / 2, 0}, false, {0, H / 2, 0}, -90},
        {"x exactly the width", {W, H / 2, 0}, false, {W, H / 2, 0}, 90},
        {"y exactly 0", {W / 2, 0, 0}, false, {W / 2, 0, 0}, 180},
        {"y exactly the height", {W / 2, H, 0}, false, {W / 2, H, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with wrong values, so the test fails if the call leaves either unset.
        float angle = 1234;
        bool onScreen = !c.onScreen;
        Vector3 out = ScreenGame::ScreenPointEdgeClamp(c.in, 0, angle, onScreen);
        EXPECT_EQ(onScreen, c.onScreen);
        EXPECT_NEAR(out.x, c.out.x, 0.05f);
        EXPECT_NEAR(out.y, c.out.y, 0.05f);
        // 180 and -180 both point straight down, so the sign is checked just for the other angles.
        EXPECT_NEAR(std::fabs(angle), std::fabs(c.angle), 0.01f);
        if (c.angle != 180) {
            EXPECT_NEAR(angle, c.angle, 0.01f);
        }
    }
    // A buffer keeps the point inside the edge.
    float angle = 0;
    bool onScreen = true;
    Vector3 out = ScreenGame::ScreenPointEdgeClamp({W / 2, H + 100, 0}, 20, angle, onScreen);
    // The point at y = 600 is clamped to 500 - 20 = 480.
    EXPECT_NEAR(out.y, H - 20, 0.05f);
}

TEST(ScreenGameProjection, PointsBesideOrBehindTheCameraProjectTowardTheirOwnSide) {
    Platform::Screen::SetResolution(static_cast<int>(W), static_cast<int>(H));
    auto* camera = Platform::SceneObject::Create("Cam")->AddComponent<Platform::Camera>();
    // Looks along +z from the origin.
    float angle = 0;
    bool onScreen = true;

    // In front: the plain screen point.
    Vector3 front = ScreenGame::WorldToScreenPointProjected(*camera, {0, 0, 10});
    EXPECT_NEAR(front.x, W / 2, 0.01f);
    EXPECT_NEAR(front.y, H / 2, 0.01f);

    // Behind and to the left: the left edge, not the mirrored right one.
    Vector3 behind = ScreenGame::WorldToScreenPointProjected(*camera, {-5, 0, -10});
    ASSERT_TRUE(std::isfinite(behind.x));
    Vector3 clamped = ScreenGame::ScreenPointEdgeClamp(behind, 0, angle, onScreen);
    EXPECT_FALSE(onScreen);
    EXPECT_NEAR(clamped.x, 0, 0.05f);
    EXPECT_NEAR(angle, -90, 0.5f);

    // Exactly on the camera plane: still a finite point on its own side.
    Vector3 beside = ScreenGame::WorldToScreenPointProjected(*camera, {5, 0, 0});
    ASSERT_TRUE(std::isfinite(beside.x));
    ASSERT_TRUE(std::isfinite(beside.y));
    ScreenGame::ScreenPointEdgeClamp(beside, 0, angle, onScreen);
    EXPECT_FALSE(onScreen);
    EXPECT_NEAR(angle, 90, 0.5f);

    // Turned 90 degrees to the left, a point straight ahead of the old view lies to the right.
    camera->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, -90, 0));
    // After the turn this point has a depth of about 0 as well, so it tests the camera plane under
    // a rotated view.
    Vector3 right = ScreenGame::WorldToScreenPointProjected(*camera, {0, 0, 10});
    clamped = ScreenGame::ScreenPointEdgeClamp(right, 0, angle, onScreen);
    EXPECT_FALSE(onScreen);
    EXPECT_NEAR(clamped.x, W, 0.05f);
    EXPECT_NEAR(clamped.y, H / 2, 0.05f);
    EXPECT_NEAR(angle, 90, 0.5f);
}

}  // namespace
