#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/rendering/CameraHelpers.h"

using Platform::Camera;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using VeltoEngine::CameraBlend;
using VeltoEngine::CameraState;

namespace {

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
    const CameraState sa = a, sb = b;  // cameras convert implicitly
    CameraState mid;
    mid.Lerp(sa, sb, 0.5f);
    Testing::ExpectVecNear(mid._pPosition(), {5, 0, 0});
    Testing::ExpectSameRotation(mid._pRotation(), Quaternion::Euler(0, 45, 0));
    EXPECT_FLOAT_EQ(mid._pNearClip(), 2);
    EXPECT_FLOAT_EQ(mid._pFarClip(), 200);
    EXPECT_FLOAT_EQ(mid._pFieldOfView(), 60);
    CameraState beyond;
    beyond.Lerp(sa, sb, 7);
    EXPECT_FLOAT_EQ(beyond._pFieldOfView(), 80);
    Camera* c = MakeCamera("c", {}, Quaternion::Identity(), 10);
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
    cam->GetTransform()->SetPosition({99, 99, 99});
    CameraBlend blend(cam, start, target, 2, Easing::EaseType::Linear, [&] { ++completed; });
    Testing::ExpectVecNear(cam->GetTransform()->Position(), {0, 0, 0});  // applied at once
    const float expectedX[] = {2, 4, 6, 8};
    for (float x : expectedX) {
        EXPECT_EQ(completed, 0);
        blend.Update(0.5f);
        Testing::ExpectVecNear(cam->GetTransform()->Position(), {x, 0, 0});
    }
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 20);
    EXPECT_EQ(completed, 1);
    blend.Update(0.5f);
    EXPECT_EQ(completed, 2);
    EXPECT_FLOAT_EQ(blend._pClock(), 2);
}

TEST(CameraBlend, AZeroDurationAppliesTheTargetAndCompletesOnEveryUpdate) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, Quaternion::Identity(), 60);
    CameraState target = cam;
    target._pPosition({0, 5, 0});
    int completed = 0;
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
    RT().Step(0.02);  // no main camera: left as they are
    Testing::ExpectSameRotation(label->GetTransform()->Rotation(), Quaternion::Identity());
    Testing::ExpectSameRotation(sprite->GetTransform()->Rotation(), Quaternion::Identity());

    const Quaternion facing = Quaternion::Euler(30, 45, 10);
    Camera* main = MakeCamera("Main Camera", {0, 10, -10}, facing, 60, true);
    RT().Step(0.02);
    Testing::ExpectSameRotation(label->GetTransform()->Rotation(), facing);
    Testing::ExpectSameRotation(sprite->GetTransform()->Rotation(), facing);
    EXPECT_EQ(look->_cameraTrans.Get(), main->GetTransform());
    Testing::ExpectVecNear(label->GetTransform()->Position(), {3, 1, 2});
}

}  // namespace
