/*
 * Tests the camera code: copying and blending camera states, turning objects to the main camera's
 * facing, stacking the UI camera on the game camera, and finding where a view ray meets a plane. A
 * CameraState is a copy of a camera's values, and a CameraBlend moves a camera from one state to
 * another as it is updated. The facing and stacking components instead find their cameras in the
 * scene, by the main camera tag or through the ScreenFacade. Scene objects therefore have to exist
 * before the component that looks for them is added or stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraRenderData.h"
#include "platform/math/Plane.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/rendering/CameraHelpers.h"
#include "ui/rendering/CameraStackManager.h"
#include "ui/screens/ScreenFacade.h"

using Platform::Camera;
using Platform::CameraRenderData;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using VeltoEngine::CameraBlend;
using VeltoEngine::CameraState;

namespace {

// The tag is what makes a camera the main one; the object's name plays no part in it.
Camera* MakeCamera(const char* name, const Vector3& position, const Quaternion& rotation, float fov, bool main = false) {
    SceneObject* o = SceneObject::Create(name);
    if (main) o->SetTag("MainCamera");
    o->GetTransform()->SetPositionAndRotation(position, rotation);
    auto* c = o->AddComponent<Camera>();
    c->SetFieldOfView(fov);
    return c;
}

TEST(CameraState, CopiesACameraBlendsClampedAndWritesBack) {
    Camera* a = MakeCamera("a", {0, 0, 0}, Quaternion::Identity(), 40);
    a->SetNearClipPlane(1);
    a->SetFarClipPlane(100);
    Camera* b = MakeCamera("b", {10, 0, 0}, Quaternion::Euler(0, 90, 0), 80);
    b->SetNearClipPlane(3);
    b->SetFarClipPlane(300);
    // The states are copies of the cameras' current values, so the cameras are fully set up first.
    const CameraState sa = a, sb = b;  // cameras convert implicitly
    CameraState mid;
    mid.Lerp(sa, sb, 0.5f);
    // Halfway each value is the mean of its two ends: near (1 + 3) / 2 = 2, far (100 + 300) / 2 =
    // 200, field of view (40 + 80) / 2 = 60, and a turn of 45 degrees out of 90.
    Testing::ExpectVecNear(mid._pPosition(), {5, 0, 0});
    Testing::ExpectSameRotation(mid._pRotation(), Quaternion::Euler(0, 45, 0));
    EXPECT_FLOAT_EQ(mid._pNearClip(), 2);
    EXPECT_FLOAT_EQ(mid._pFarClip(), 200);
    EXPECT_FLOAT_EQ(mid._pFieldOfView(), 60);
    CameraState beyond;
    // A factor of 7 is held at 1 and gives b's field of view of 80. Without the clamp it would be
    // 40 + 7 * 40 = 320.
    beyond.Lerp(sa, sb, 7);
    EXPECT_FLOAT_EQ(beyond._pFieldOfView(), 80);
    Camera* c = MakeCamera("c", {}, Quaternion::Identity(), 10);
    // Writing back covers the transform as well as the lens values, replacing those that c was
    // made with.
    mid.CopyTo(c);
    Testing::ExpectVecNear(c->GetTransform()->Position(), {5, 0, 0});
    EXPECT_FLOAT_EQ(c->FieldOfView(), 60);
    EXPECT_FLOAT_EQ(c->FarClipPlane(), 200);
}

TEST(CameraBlend, ReachesTheTargetOnTheLastUpdateAndCompletesOnEveryUpdateAfter) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, Quaternion::Identity(), 60);
    CameraState start = cam;
    CameraState target = start;
    target._pPosition({8, 0, 0});
    target._pFieldOfView(20);
    int completed = 0;
    // Moves the camera well away from the start state, so the next check proves that the
    // constructor applies that state without waiting for an update.
    cam->GetTransform()->SetPosition({99, 99, 99});
    CameraBlend blend(cam, start, target, 2, Easing::EaseType::Linear, [&] { ++completed; });
    Testing::ExpectVecNear(cam->GetTransform()->Position(), {0, 0, 0});  // applied at once
    // Each update adds 0.5 of the 2 second duration, a quarter of the way, so x grows by 8 / 4 =
    // 2. The callback has not run before the fourth update begins and has run once after it.
    const float expectedX[] = {2, 4, 6, 8};
    for (float x : expectedX) {
        EXPECT_EQ(completed, 0);
        blend.Update(0.5f);
        Testing::ExpectVecNear(cam->GetTransform()->Position(), {x, 0, 0});
    }
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 20);
    EXPECT_EQ(completed, 1);
    // A finished blend does not guard against more updates: the callback runs again each time, so
    // the owner must stop updating it if completion may happen only once. The clock itself is held
    // at the duration of 2.
    blend.Update(0.5f);
    EXPECT_EQ(completed, 2);
    EXPECT_FLOAT_EQ(blend._pClock(), 2);
}

TEST(CameraBlend, AZeroDurationAppliesTheTargetAndCompletesOnEveryUpdate) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, Quaternion::Identity(), 60);
    CameraState target = cam;
    target._pPosition({0, 5, 0});
    int completed = 0;
    // The second cam is converted to a state and serves as the start. With a duration of zero
    // there is no fraction to compute from the clock, and even an update of 0 seconds must land on
    // the target and complete.
    CameraBlend blend(cam, cam, target, 0, Easing::EaseType::EaseInSine, [&] { ++completed; });
    blend.Update(0.0f);
    Testing::ExpectVecNear(cam->GetTransform()->Position(), {0, 5, 0});
    blend.Update(0.1f);
    EXPECT_EQ(completed, 2);
}

TEST(CameraBlend, UpdatingWithATargetCameraFollowsItAsItMoves) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, Quaternion::Identity(), 60);
    Camera* goal = MakeCamera("goal", {4, 0, 0}, Quaternion::Identity(), 60);
    CameraBlend blend(cam, cam, goal, 1, Easing::EaseType::Linear);
    // The goal moves after the blend was made. This form of Update reads the camera passed in, so
    // half of the way is z = 5; the goal's old place at x = 4 would have given x = 2.
    goal->GetTransform()->SetPosition({0, 0, 10});
    blend.Update(goal, 0.5f);
    Testing::ExpectVecNear(cam->GetTransform()->Position(), {0, 0, 5});
}

TEST(FacingTheCamera, LookAtCameraAndFaceCameraTakeTheMainCamerasFacing) {
    SceneObject* label = SceneObject::Create("label");
    label->GetTransform()->SetPosition({3, 1, 2});
    auto* look = label->AddComponent<LookAtCamera>();
    SceneObject* sprite = SceneObject::Create("sprite");
    sprite->AddComponent<FaceCamera>();
    // Neither component may fail or turn its object while there is no main camera to follow.
    RT().Step(0.02);  // no main camera: left as they are
    Testing::ExpectSameRotation(label->GetTransform()->Rotation(), Quaternion::Identity());
    Testing::ExpectSameRotation(sprite->GetTransform()->Rotation(), Quaternion::Identity());

    // The objects take over the camera's own rotation, roll included, and do not aim at its
    // position. A label seen from the side therefore stays parallel to the view, and its place
    // does not change.
    const Quaternion facing = Quaternion::Euler(30, 45, 10);
    Camera* main = MakeCamera("Main Camera", {0, 10, -10}, facing, 60, true);
    RT().Step(0.02);
    Testing::ExpectSameRotation(label->GetTransform()->Rotation(), facing);
    Testing::ExpectSameRotation(sprite->GetTransform()->Rotation(), facing);
    // The camera was absent during the first step, so the component must have looked again in a
    // later frame and kept what it found.
    EXPECT_EQ(look->_cameraTrans.Get(), main->GetTransform());
    Testing::ExpectVecNear(label->GetTransform()->Position(), {3, 1, 2});
}

// ---------------------------------------------------------------- CameraStackManager

using RenderType = CameraRenderData::RenderType;

Camera* FacadeWithUICamera() {
    Camera* ui = MakeCamera("UICamera", {}, Quaternion::Identity(), 60);
    // The manager reaches the UI camera through the facade's field, so this has to run before a
    // manager is added.
    SceneObject::Create("ScreenFacade")->AddComponent<ScreenFacade>()->_qguiUICamera.Reset(ui);
    return ui;
}

TEST(CameraStackManager, StacksTheUICameraOnTheMainCameraWhileEnabled) {
    Camera* ui = FacadeWithUICamera();
    Camera* game = MakeCamera("Main Camera", {}, Quaternion::Identity(), 60, true);
    // Starts the game camera on the wrong type on purpose, so that finding Base below shows the
    // manager set it.
    CameraRenderData::Of(game)->SetRenderType(RenderType::Overlay);
    auto* manager = SceneObject::Create("Cameras")->AddComponent<CameraStackManager>();
    EXPECT_EQ(manager->_gameCamera.Get(), game);
    EXPECT_EQ(manager->_uiCamera.Get(), ui);
    // The second round repeats the checks after switching off and on, and would catch a UI camera
    // stacked twice or one not restored.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CameraRenderData::Of(ui)->GetRenderType(), RenderType::Overlay);
        EXPECT_EQ(CameraRenderData::Of(game)->GetRenderType(), RenderType::Base);
        EXPECT_EQ(CameraRenderData::Of(game)->CameraStack(), std::vector<Camera*>{ui});
        // Disabling takes the UI camera out of the stack and makes it a Base camera again, so it
        // can render by itself.
        manager->SetEnabled(false);
        EXPECT_EQ(CameraRenderData::Of(ui)->GetRenderType(), RenderType::Base);
        EXPECT_TRUE(CameraRenderData::Of(game)->CameraStack().empty());
        manager->SetEnabled(true);
    }
}

// Without a main camera, or without a screen facade, the stack is left as it was, also when the
// manager is disabled again.
struct CameraStackManagerMissing : ::testing::TestWithParam<bool> {};

TEST_P(CameraStackManagerMissing, ChangesNothingEnabledOrDisabled) {
    // True leaves out the main camera and false leaves out the facade; in both cases the other
    // part is present, so each lack is tested alone.
    const bool withFacade = GetParam();
    Camera* ui = withFacade ? FacadeWithUICamera() : MakeCamera("UICamera", {}, Quaternion::Identity(), 60);
    Camera* game = MakeCamera("Game", {}, Quaternion::Identity(), 60, !withFacade);
    // The stack is built by hand beforehand. An enable that did nothing must be matched by a
    // disable that undoes nothing, or this existing set-up would be lost.
    CameraRenderData::Of(ui)->SetRenderType(RenderType::Overlay);
    CameraRenderData::Of(game)->AddToStack(ui);
    auto* manager = SceneObject::Create("Cameras")->AddComponent<CameraStackManager>();
    manager->SetEnabled(false);
    EXPECT_EQ(CameraRenderData::Of(ui)->GetRenderType(), RenderType::Overlay);
    EXPECT_EQ(CameraRenderData::Of(game)->CameraStack(), std::vector<Camera*>{ui});
    EXPECT_EQ(manager->_uiCameraUACD.Get(), nullptr);
}

// The lambda names each case by what is lacking, so true, which means a facade is there, reads as
// NoMainCamera.
INSTANTIATE_TEST_SUITE_P(, CameraStackManagerMissing, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NoMainCamera" : "NoScreenFacade"; });

// ---------------------------------------------------------------- CameraUtils

TEST(CameraUtils, ViewToWorldPositionOnPlaneMeetsAPlaneInFrontOnly) {
    const Platform::Plane ground(Vector3::Up(), Vector3::Zero());
    // The camera hangs 10 above the plane and looks straight down, so the centre of the view meets
    // the plane right below it at {3, 0, -2}.
    Camera* down = MakeCamera("down", {3, 10, -2}, Quaternion::Euler(90, 0, 0), 60);
    // A value that no case expects, so that a result left unwritten would show.
    Vector3 at(7, 7, 7);
    EXPECT_TRUE(VeltoEngine::CameraUtils::ViewToWorldPositionOnPlane(down, {0.5f, 0.5f}, ground, at));
    Testing::ExpectVecNear(at, {3, 0, -2}, 1e-4f);
    // Off centre, the point is where the camera sees that viewport point.
    EXPECT_TRUE(VeltoEngine::CameraUtils::ViewToWorldPositionOnPlane(down, {0.9f, 0.2f}, ground, at));
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    // Projects the point back into the view, which checks the off-centre ray without working out
    // its hit point by hand.
    const Vector3 seen = down->WorldToViewportPoint(at);
    EXPECT_NEAR(seen.x, 0.9f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.2f, 1e-4f);

    // Turned upwards, the same camera has the plane behind it. The call then reports false and
    // also sets the point to zero, so a caller must look at the result before using the point.
    Camera* up = MakeCamera("up", {3, 10, -2}, Quaternion::Euler(-90, 0, 0), 60);
    EXPECT_FALSE(VeltoEngine::CameraUtils::ViewToWorldPositionOnPlane(up, {0.5f, 0.5f}, ground, at));
    Testing::ExpectVecNear(at, Vector3::Zero());
    // Set again because the previous call already left zero there, which would hide a null camera
    // leaving the point unwritten.
    at = {7, 7, 7};
    EXPECT_FALSE(VeltoEngine::CameraUtils::ViewToWorldPositionOnPlane(nullptr, {0.5f, 0.5f}, ground, at));
    Testing::ExpectVecNear(at, Vector3::Zero());
}

}  // namespace
