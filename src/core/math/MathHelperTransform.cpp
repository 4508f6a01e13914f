// The forms of MathHelper that take a scene object's transform.
#include <cmath>

#include "core/math/MathHelper.h"
#include "platform/Transform.h"

using Platform::Bounds;
using Platform::Matrix4x4;
using Platform::Plane;
using Platform::Vector3;

Vector3 MathHelper::TransformExtents(const Platform::Transform& tm, const Vector3& extents) {
    return TransformExtents(tm.LocalToWorldMatrix(), extents);
}

// The centre and the half-sizes need separate handling: TransformPoint takes a position, while
// extents have none and would be shifted by the object's position if sent the same way.
Bounds MathHelper::TransformBounds(const Platform::Transform& tm, const Bounds& box) {
    Bounds b;
    b.center = tm.TransformPoint(box.center);
    b.extents = TransformExtents(tm, box.extents);
    return b;
}

Vector3 MathHelper::InverseTransformExtents(const Platform::Transform& tm, const Vector3& e) {
    const Matrix4x4 m = tm.LocalToWorldMatrix();
    Vector3 r;
    // Works per local axis i, taking the matrix entries whose second index is i, since the
    // transpose of a rotation matrix is its inverse. The absolute values stop terms of opposite
    // sign from cancelling; with unit scale, a quarter turn about z takes (1, 2, 3) to (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(e.x * m.m[0][i]) + std::fabs(e.y * m.m[1][i]) + std::fabs(e.z * m.m[2][i]);
    return r;
}

Bounds MathHelper::InverseTransformBounds(const Platform::Transform& tm, const Bounds& box) {
    Bounds b;
    b.center = tm.InverseTransformPoint(box.center);
    b.extents = InverseTransformExtents(tm, box.extents);
    return b;
}

Plane MathHelper::TransformPlane(const Platform::Transform* tm, const Plane& plane) {
    if (!tm) return plane;
    const Vector3 normal = tm->TransformDirection(plane.normal);
    // For a unit normal this point satisfies normal . p + distance = 0: normal (0, 1, 0) with
    // distance -5 gives (0, 5, 0).
    const Vector3 point = tm->TransformPoint(-plane.normal * plane.distance);
    return Plane(normal, point);
}

Plane MathHelper::InverseTransformPlane(const Platform::Transform* tm, const Plane& plane) {
    if (!tm) return plane;
    const Vector3 normal = tm->InverseTransformDirection(plane.normal);
    const Vector3 point = tm->InverseTransformDirection(-plane.normal * plane.distance);
    return Plane(normal, point);
}
