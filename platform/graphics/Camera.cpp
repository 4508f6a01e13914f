/*
 * Converts points between world space, viewport and pixels, and keeps enabled cameras listed with
 * the render stage. The projections and the frustum planes take the view's size from HalfExtents,
 * and the screen variants scale by the pixel size around the viewport ones. Enabling stores the
 * stage pointer, which disabling or destruction then uses to withdraw the camera. The box test
 * takes planes whose normals point inward, as FrustumPlanes builds them.
 */
#include "platform/graphics/Camera.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/RenderStage.h"
#include "platform/math/MathUtils.h"

PLATFORM_REGISTER_ENUM(Platform::Camera::ClearFlags, Skybox, SolidColor, Depth, Nothing);

namespace Platform {

void Camera::OnCreate() {
    Component::OnCreate();
    Runtime::Get().Service<RenderStage>();
}

void Camera::OnEnable() {
    Component::OnEnable();
    // A set pointer means the camera is already listed, so a repeated enable does not list it
    // twice.
    if (stage_) return;
    stage_ = &Runtime::Get().Service<RenderStage>();
    stage_->AddCamera(this);
}

void Camera::OnDisable() {
    if (stage_) stage_->RemoveCamera(this);
    stage_ = nullptr;
    Component::OnDisable();
}

// Covers destruction without a prior disable, which would leave the stage holding a dangling
// pointer.
Camera::~Camera() {
    if (stage_) stage_->RemoveCamera(this);
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

float Camera::Aspect() const {
    const int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::HalfExtents(float& halfWidth, float& halfHeight) const {
    // A 60 degree field of view gives tan(30°), about 0.577; on a 1080 by 1920 screen the half
    // width is then 0.577 * 0.5625, about 0.325.
    halfHeight = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * DEG2RAD);
    halfWidth = halfHeight * Aspect();
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform* t = GetTransform();
    // Unit scale keeps camera-space z in world units even under a scaled transform.
    return Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One());
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return CameraToWorldMatrix().Inverse(); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 v = WorldToCameraMatrix().MultiplyPoint3x4(world);
    float hw = 0, hh = 0;
    HalfExtents(hw, hh);
    if (!orthographic_) {
        // Points on the camera's plane have no direction on screen; keep them finite.
        const float depth = std::fabs(v.z) > 1e-7f ? v.z : 1e-7f;
        // The perspective view widens with depth: at 60 degrees, a point 1 up and 2 ahead lands at
        // y = 0.5 + 0.5 / (0.577 * 2), about 0.933. Behind the camera the negative depth mirrors x
        // and y, so callers must check the returned z.
        hw *= depth;
        hh *= depth;
    }
    return {0.5f + 0.5f * v.x / hw, 0.5f + 0.5f * v.y / hh, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * static_cast<float>(PixelWidth()), vp.y * static_cast<float>(PixelHeight()), vp.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    float hw = 0, hh = 0;
    HalfExtents(hw, hh);
    // Undoes the perspective divide; at depth 0 every viewport point collapses onto the camera's
    // position.
    const float scale = orthographic_ ? 1.0f : viewport.z;
    const Vector3 local((viewport.x - 0.5f) * 2.0f * hw * scale, (viewport.y - 0.5f) * 2.0f * hh * scale, viewport.z);
    return CameraToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
    return ViewportToWorldPoint({w > 0 ? screen.x / w : 0.0f, h > 0 ? screen.y / h : 0.0f, screen.z});
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    if (orthographic_) return Ray(onNear, GetTransform()->Forward());
    // Perspective rays point away from the eye, which needs a non-zero near distance to give a
    // direction. The z passed in plays no part.
    return Ray(onNear, onNear - GetTransform()->Position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
    return ViewportPointToRay({w > 0 ? screen.x / w : 0.0f, h > 0 ? screen.y / h : 0.0f, screen.z});
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
    float hw = 0, hh = 0;
    HalfExtents(hw, hh);
    const Transform* t = GetTransform();
    const Vector3 pos = t->Position();
    const Quaternion rot = t->Rotation();
    auto world = [&](const Vector3& localNormal, const Vector3& localPoint) {
        return Plane(rot * localNormal, pos + rot * localPoint);
    };
    std::array<Plane, 6> planes;
    if (orthographic_) {
        planes[0] = world({1, 0, 0}, {-hw, 0, 0});
        planes[1] = world({-1, 0, 0}, {hw, 0, 0});
        planes[2] = world({0, 1, 0}, {0, -hh, 0});
        planes[3] = world({0, -1, 0}, {0, hh, 0});
    } else {
        // Side planes pass through the eye; each normal is perpendicular to its edge direction.
        planes[0] = world({1, 0, hw}, Vector3::Zero());
        // The right edge runs along (hw, 0, 1); its dot product with this normal is -hw + hw = 0,
        // while forward gives hw, so the normal faces inward.
        planes[1] = world({-1, 0, hw}, Vector3::Zero());
        planes[2] = world({0, 1, hh}, Vector3::Zero());
        planes[3] = world({0, -1, hh}, Vector3::Zero());
    }
    planes[4] = world({0, 0, 1}, {0, 0, near_});
    planes[5] = world({0, 0, -1}, {0, 0, far_});
    return planes;
}

Camera* Camera::Main() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    Camera* found = nullptr;
    rt->ForEachObject(false, [&](SceneObject* o) {
        // Returning true continues the search, so a tagged object without an enabled camera does
        // not end it.
        if (!o->CompareTag("MainCamera")) return true;
        found = o->FindComponent<Camera>([](const Camera& c) { return c.Enabled(); });
        return found == nullptr;
    });
    return found;
}

void Camera::SortByDepth(std::vector<Camera*>& cameras) {
    // Insertion: stable, and a frame has a handful of cameras.
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        Camera* c = cameras[i];
        std::size_t j = i;
        // The strict comparison keeps equal depths in order; with <= they would swap.
        for (; j > 0 && c->Depth() < cameras[j - 1]->Depth(); --j) cameras[j] = cameras[j - 1];
        cameras[j] = c;
    }
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& p : planes) {
        // Reach is how far the box extends along the normal. With normal (0, 0, 1) and extents of
        // 1 it is 1: a centre at distance -0.5 passes, one at -2 is rejected. A box outside near a
        // frustum corner can still pass, as no single plane excludes it.
        const float reach = std::fabs(p.normal.x) * bounds.extents.x + std::fabs(p.normal.y) * bounds.extents.y +
                            std::fabs(p.normal.z) * bounds.extents.z;
        if (p.GetDistanceToPoint(bounds.center) + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace Platform
