#pragma once
#include <iosfwd>
#include <string>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Platform {

// A plane as a unit normal and a distance: the points p with Dot(normal, p) + distance = 0.
// So distance is minus the signed distance of the plane from the origin along the normal.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    // The normal is normalised; distance taken as given.
    Plane(const Vector3& inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}
    // The plane through `point` with the (normalised) normal.
    Plane(const Vector3& inNormal, const Vector3& point)
        : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, point)) {}
    // The plane through three points; the normal follows Cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : Plane(Vector3::Cross(b - a, c - a), a) {}

    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& point) { *this = Plane(inNormal, point); }
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) { *this = Plane(a, b, c); }

    // Signed distance, positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    // True on the side the normal points to (a point on the plane gives false).
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const {
        float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
    // A point of the plane: the one nearest the origin, -normal * distance.
    Vector3 PointOnPlane() const { return normal * -distance; }

    // The same plane facing the other way.
    Plane Flipped() const {
        Plane p;
        p.normal = -normal;
        p.distance = -distance;
        return p;
    }
    void Flip() { *this = Flipped(); }
    // Moves the plane by `translation` (every point p of it becomes p + translation).
    void Translate(const Vector3& translation) { distance -= Vector3::Dot(normal, translation); }

    // Where the ray meets the plane: true with the distance along the ray when it hits in front
    // of its origin; false when it runs parallel (enter 0) or the plane lies behind it (enter is
    // then the negative distance).
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vector3::Dot(ray.direction, normal);
        const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
        if (along > -1e-6f && along < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = toPlane / along;
        return enter > 0.0f;
    }

    // "(normal:(x, y, z), distance:d)".
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Plane& p);

}  // namespace Platform
