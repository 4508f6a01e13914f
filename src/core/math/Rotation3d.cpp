/*
 * Keeps a quaternion and its three cached axes in step, and pairs such a rotation with a position.
 * The axis setters derive a new quaternion from the given axis and a cached one, then call
 * UpdateAxes, so the old axes must be read before the refresh. SimpleTransform leaves the rotation
 * work to its Rotation3d.
 */
#include "core/math/Rotation3d.h"

#include "platform/Transform.h"

using Platform::Quaternion;
using Platform::Vector3;

Rotation3d::Rotation3d(const Quaternion& rotation) {
    _quat = rotation;
    UpdateAxes();
}

Rotation3d::Rotation3d(const Platform::Transform& transform) : Rotation3d(transform.Rotation()) {}

void Rotation3d::_pRight(const Vector3& value) {
    // Needs a nonzero _up that is not parallel to value; on a default-made rotation _up is zero
    // and so is this product.
    Vector3 forward = Vector3::Cross(value, _up);
    _quat = Quaternion::LookRotation(forward, Vector3::Cross(forward, value));
    // Replaces all three axes, so _right comes from the new quaternion and is not a copy of value.
    UpdateAxes();
}

void Rotation3d::_pUp(const Vector3& value) {
    _quat = Quaternion::LookRotation(Vector3::Cross(_right, value), value);
    UpdateAxes();
}

void Rotation3d::_pForward(const Vector3& value) {
    _quat = Quaternion::LookRotation(value, _up);
    UpdateAxes();
}

Vector3 Rotation3d::operator[](int axis) const {
    switch (axis) {
        case 0: return _right;
        case 1: return _up;
        case 2: return _forward;
        default: return Vector3::Zero();
    }
}

void Rotation3d::UpdateAxes() {
    // With z = w = sqrt(0.5), a quarter turn about z, right becomes (0, 1, 0), up (-1, 0, 0) and
    // forward stays (0, 0, 1). A zero quaternion passed through here gives the identity axes,
    // because of the 1.0 terms.
    const float x = _quat.x, y = _quat.y, z = _quat.z, w = _quat.w;
    _right = {1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)};
    _up = {2.0f * (x * y - z * w), 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * (y * z + x * w)};
    _forward = {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * x * x - 2.0f * y * y};
}

std::string Rotation3d::ToString() const {
    std::string text(1, '[');  // not "[" + a temporary: g++ 12 warns falsely (-Wrestrict)
    for (const Vector3* v : {&_right, &_up, &_forward}) (text += v->ToString()) += ',';
    // The loop leaves a comma after the last vector, which the closing bracket overwrites.
    text.back() = ']';
    return text;
}

SimpleTransform::SimpleTransform(const Vector3& position, const Quaternion& rotation) {
    _position = position;
    // Goes through the setter so that the cached axes are computed along with the quaternion.
    _rotation._pQuaternion(rotation);
}

SimpleTransform::SimpleTransform(const Platform::Transform& transform)
    : SimpleTransform(transform.Position(), transform.Rotation()) {}

void SimpleTransform::SetIdentity() {
    _position = Vector3::Zero();
    _rotation.SetIdentity();
}

std::string SimpleTransform::ToString() const {
    std::string text(1, '[');  // not "[" + a temporary: g++ 12 warns falsely (-Wrestrict)
    for (const Vector3& v : {right(), up(), forward(), _position}) (text += v.ToString()) += ',';
    text.back() = ']';
    return text;
}
