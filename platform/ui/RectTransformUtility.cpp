/*
 * Turns screen points into points on a UI rectangle by casting a ray at the rectangle's plane. The
 * tests build on each other: screen to world, world to the rectangle's own space, then containment
 * there, so rotated and scaled rectangles need no special handling. A failure at any stage is
 * passed up as false.
 */
#include "platform/ui/RectTransformUtility.h"

#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Plane.h"
#include "platform/ui/RectTransform.h"

namespace Platform::RectTransformUtility {

Ray ScreenPointToRay(const Camera* camera, const Vector2& screenPoint) {
    if (camera) return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    return Ray({screenPoint.x, screenPoint.y, -100.0f}, Vector3::Forward());
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector3& worldPoint) {
    worldPoint = Vector3::Zero();
    const Transform* t = rect.GetTransform();
    if (!t) return false;
    const Plane plane(t->Rotation() * Vector3::Back(), t->Position());
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    float enter = 0.0f;
    if (camera) {
        if (!plane.Raycast(ray, enter)) return false;
    } else {
        // An overlay rectangle may stand on either side of the pixel plane's origin.
        const float along = Vector3::Dot(ray.direction, plane.normal);
        // The ray runs along the plane, so there is no single crossing and the division below
        // would blow up.
        if (along > -1e-6f && along < 1e-6f) return false;
        // Solves the plane equation for the distance along the ray, which may be negative. An
        // unrotated rectangle at z = -150 lies behind the ray's start at z = -100 and gives -50,
        // still a hit.
        enter = (-Vector3::Dot(ray.origin, plane.normal) - plane.distance) / along;
    }
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    localPoint = Vector2::Zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vector2(rect.GetTransform()->InverseTransformPoint(world));
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.GetRect().Contains(local);
}

}  // namespace Platform::RectTransformUtility
