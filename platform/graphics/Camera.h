#pragma once
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Plane.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class RenderStage;

// Flags of a camera's depth-texture mode.
namespace DepthTextureMode {
inline constexpr int None = 0;
inline constexpr int Depth = 1;
inline constexpr int DepthNormals = 2;
}  // namespace DepthTextureMode

// A headless camera over the device's screen, looking along its transform's forward axis.
// Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right; screen points
// are the same in pixels. The z of both is the depth in world units along the camera's forward.
class Camera : public Component {
    PLATFORM_REFLECT(Camera, Component,
        f.Field("fieldOfView", &Camera::fieldOfView_);
        f.Field("nearClipPlane", &Camera::near_);
        f.Field("farClipPlane", &Camera::far_);
        f.Field("orthographic", &Camera::orthographic_);
        f.Field("orthographicSize", &Camera::orthographicSize_);
        f.Field("depth", &Camera::depth_);
        f.Field("depthTextureMode", &Camera::depthTextureMode_);
        f.Field("clearFlags", &Camera::clearFlags_);
        f.Field("backgroundColor", &Camera::backgroundColor_);
        f.Field("cullingMask", &Camera::cullingMask_));

    // Vertical field of view in degrees (perspective).
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool value) { orthographic_ = value; }
    // Half the view's height in world units (orthographic).
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }

    // Cameras render, and hand their image to their image effects, in increasing depth.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Extra textures the camera renders for its effects: DepthTextureMode flags.
    int GetDepthTextureMode() const { return depthTextureMode_; }
    void SetDepthTextureMode(int flags) { depthTextureMode_ = flags; }

    // What the camera clears to before it draws; recorded when headless.
    enum class ClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
    ClearFlags GetClearFlags() const { return clearFlags_; }
    void SetClearFlags(ClearFlags flags) { clearFlags_ = flags; }
    const Color& BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }

    // The layers whose renderers it draws, one bit per layer (all by default); canvases it
    // carries draw whatever their layer.
    int CullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask_ >> layer) & 1) != 0; }

    int PixelWidth() const;
    int PixelHeight() const;
    // Width over height of the screen.
    float Aspect() const;

    // World to the camera's own space: x right, y up, z forward; scale is ignored.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The inverses; z is the depth along forward.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // From the near plane through the point; orthographic rays run along forward.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // Left, right, bottom, top, near, far; normals point into the view.
    std::array<Plane, 6> FrustumPlanes() const;

    // The first enabled camera tagged "MainCamera" in the loaded scenes, or none.
    static Camera* Main();
    // By depth, equal depths keeping their order; in place, so a frame's sort takes no memory.
    static void SortByDepth(std::vector<Camera*>& cameras);

    ~Camera() override;

protected:
    // Joins the frame's render stage (image effects, culling).
    void OnCreate() override;
    // The render stage lists the enabled cameras, so a frame needs no search of the scenes.
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half width and half height of the view at depth 1 (perspective) or in world units.
    void HalfExtents(float& halfWidth, float& halfHeight) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    int depthTextureMode_ = 0;
    ClearFlags clearFlags_ = ClearFlags::Skybox;
    Color backgroundColor_ = Color(0.19f, 0.30f, 0.47f, 0.0f);
    int cullingMask_ = -1;
    RenderStage* stage_ = nullptr;  // the one listing it while enabled
};

namespace GeometryUtility {
inline std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera) { return camera.FrustumPlanes(); }
// True when the box is inside every plane or crosses one; false when it lies wholly behind one.
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
}  // namespace GeometryUtility

}  // namespace Platform
